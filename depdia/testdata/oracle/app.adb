with Util, Int_Swap, Text_IO;
procedure App is
   A, B : Integer := 1;
begin
   Int_Swap (A, B);
   Util.Log;
   Text_IO.Put_Line ("done");
end App;
