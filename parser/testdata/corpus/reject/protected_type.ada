-- Ada 95 protected types are not Ada 83.
package Protected_Type is
   protected type P is
      procedure Op;
   end P;
end Protected_Type;
