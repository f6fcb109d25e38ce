-- A generic stack, an instance of it and a nested package of types.
generic
   type Element is private;
   Capacity : Positive;
package Stacks is
   Overflow, Underflow : exception;
   procedure Push (E : in Element);
   procedure Pop (E : out Element);
   function Depth return Natural;
end Stacks;

package body Stacks is
   Data : array (1 .. Capacity) of Element;
   Top  : Natural := 0;
   procedure Push (E : in Element) is
   begin
      if Top = Capacity then
         raise Overflow;
      end if;
      Top := Top + 1;
      Data (Top) := E;
   end Push;
   procedure Pop (E : out Element) is
   begin
      if Top = 0 then
         raise Underflow;
      end if;
      E := Data (Top);
      Top := Top - 1;
   end Pop;
   function Depth return Natural is
   begin
      return Top;
   end Depth;
end Stacks;

with Stacks;
package Shapes is
   package Kinds is
      type Shape_Kind is (Circle, Square, Triangle);
      subtype Round_Kind is Shape_Kind range Circle .. Circle;
      Default_Kind : constant Shape_Kind := Square;
   end Kinds;
   type Shape is record
      Kind : Kinds.Shape_Kind;
      Size : Float;
   end record;
   package Shape_Stacks is new Stacks (Shape, 100);
   Full : exception renames Shape_Stacks.Overflow;
end Shapes;
