with Calendar;
procedure Tasking is
   task Buffer is
      entry Put (X : in Integer);
      entry Get (X : out Integer);
   end Buffer;
   task type Worker is
      entry Start;
   end Worker;
   W : Worker;
   V : Integer;
   task body Buffer is
      Item : Integer := 0;
      Full : Boolean := False;
   begin
      loop
         select
            when not Full =>
               accept Put (X : in Integer) do
                  Item := X;
               end Put;
               Full := True;
         or
            when Full =>
               accept Get (X : out Integer) do
                  X := Item;
               end Get;
               Full := False;
         or
            terminate;
         end select;
      end loop;
   end Buffer;
   task body Worker is
      task Helper is
         entry Wake;
      end Helper;
      task body Helper is
      begin
         accept Wake;
      end Helper;
   begin
      accept Start;
      Helper.Wake;
      select
         accept Start;
      or
         delay 10.0;
      end select;
   end Worker;
begin
   W.Start;
   Buffer.Put (1);
   select
      Buffer.Get (V);
   or
      delay 1.0;
   end select;
   select
      Buffer.Put (V);
   else
      null;
   end select;
end Tasking;
