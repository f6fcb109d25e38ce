package Outer is
   type Key is private;
   Null_Key : constant Key;
   package Inner is
      procedure Reset;
   private
      Level : Integer := 0;
   end Inner;
private
   type Key is new Integer;
   Null_Key : constant Key := 0;
   Hidden : Key := Null_Key;
end Outer;

package body Outer is
   Local : Key;
   package body Inner is
      Depth : Integer;
      procedure Reset is
         procedure Helper is
         begin
            null;
         end Helper;
      begin
         Level := 0;
      end Reset;
   end Inner;
end Outer;
