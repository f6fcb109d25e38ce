with Buffers;
procedure Main is
   Value : Buffers.Item;
   task Consumer;
   task body Consumer is
   begin
      for I in 1 .. 10 loop
         Buffers.Buffer.Get (Value);
         delay 0.5;
      end loop;
   end Consumer;
begin
   Buffers.Produce (10);
end Main;
