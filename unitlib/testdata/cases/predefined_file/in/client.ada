with My_IO;
use My_IO;
procedure Client is
   package Buf is new Buffers;
begin
   if Ready then
      Put_Text;
      My_IO.Put_Text;
      Buf.Flush;
   end if;
end Client;
