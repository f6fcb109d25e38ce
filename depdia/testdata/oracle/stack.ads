generic
   type Item is private;
package Stack is
   procedure Push (X : Item);
end Stack;
