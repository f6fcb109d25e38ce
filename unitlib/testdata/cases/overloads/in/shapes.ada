package Shapes is
   procedure Draw (X : Integer);
   procedure Draw (X : Float);
   function Area (Side : Integer) return Integer;
   function "+" (L, R : Integer) return Float;
end Shapes;

package body Shapes is
   procedure Draw (X : Float) is
   begin
      null;
   end Draw;
   procedure Draw (X : Integer) is
   begin
      null;
   end Draw;
   function Area (Side : Integer) return Integer is
   begin
      return Side * Side;
   end Area;
   function "+" (L, R : Integer) return Float is
   begin
      return 0.0;
   end "+";
   procedure Extra is
   begin
      null;
   end Extra;
end Shapes;
