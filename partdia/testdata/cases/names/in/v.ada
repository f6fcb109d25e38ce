package Very_Long_Name is
   procedure A;
end Very_Long_Name;
package body Very_Long_Name is
   procedure A is
      X : Integer;
   begin
      null;
   end A;
end Very_Long_Name;
package Very_Long_Name_2 is
   type T is range 1 .. 9;
   function "/" (L, R : T) return T;
end Very_Long_Name_2;
package body Very_Long_Name_2 is
   function "/" (L, R : T) return T is
      package Inner is
         Y : Integer;
      end Inner;
   begin
      return L;
   end "/";
end Very_Long_Name_2;
