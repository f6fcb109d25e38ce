with Text_IO, Util;
use Text_IO;
procedure Main is
   package IIO is new Text_IO.Integer_IO (Integer);
   N : Integer := 3;
begin
   Util.Log (Util.Square (N));
   Put_Line ("done");
   New_Line;
   IIO.Put (N);
   N := Util.Square (N) + Util.Limit;
   N := Util.Log;
end Main;
