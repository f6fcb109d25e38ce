-- A bounded buffer served by a task, with a producer calling it.
package Buffers is
   type Item is range 0 .. 255;
   Size : constant := 8;
   task Buffer is
      entry Put (X : in Item);
      entry Get (X : out Item);
   end Buffer;
   procedure Produce (Count : in Natural);
end Buffers;

package body Buffers is
   task body Buffer is
      Store : array (1 .. Size) of Item;
      Used  : Natural := 0;
   begin
      loop
         select
            when Used < Size =>
               accept Put (X : in Item) do
                  Used := Used + 1;
                  Store (Used) := X;
               end Put;
         or
            when Used > 0 =>
               accept Get (X : out Item) do
                  X := Store (Used);
                  Used := Used - 1;
               end Get;
         or
            terminate;
         end select;
      end loop;
   end Buffer;

   procedure Produce (Count : in Natural) is
   begin
      for I in 1 .. Count loop
         Buffer.Put (Item (I mod 256));
      end loop;
   end Produce;
end Buffers;
