-- Ada 95 type extensions are not Ada 83.
package Tagged_Type is
   type T is tagged null record;
end Tagged_Type;
