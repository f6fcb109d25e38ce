generic
package G is
   X : Integer;
   package Inner is new G;
end G;
