package body Stack is
   procedure Push (X : Item) is
   begin
      null;
   end Push;
end Stack;
