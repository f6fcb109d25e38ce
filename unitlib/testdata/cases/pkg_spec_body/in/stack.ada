package Stack is
   Max : constant := 10;
   type Item is range 0 .. 100;
   subtype Small is Item range 0 .. 9;
   Overflow, Underflow : exception;
   Count : Natural := 0;
   procedure Push (X : in Item);
   function Pop return Item;
end Stack;

package body Stack is
   Data : array (1 .. Max) of Item;
   procedure Push (X : in Item) is
   begin
      Count := Count + 1;
      Data (Count) := X;
   end Push;
   function Pop return Item is
      Result : Item;
   begin
      Result := Data (Count);
      Count := Count - 1;
      return Result;
   end Pop;
end Stack;
