with Text_IO, Io_Exceptions, Machine_Code, Calendar, Sequential_IO;
use Text_IO;
procedure Report is
   type Color is (Red, Green);
   package Int_IO is new Text_IO.Integer_IO (Integer);
   package Color_IO is new Enumeration_IO (Color);
   package Real_IO is new Float_IO (Float);
   package Char_Files is new Sequential_IO (Character);
   Now : Calendar.Time := Calendar.Clock;
   File : Char_Files.File_Type;
   Line : String (1 .. 80);
   Last : Natural;
begin
   Put_Line ("start");
   New_Line (2);
   Text_IO.Put ("x");
   Int_IO.Put (Last);
   Color_IO.Put (Red);
   Real_IO.Put (1.0);
   Get_Line (Line, Last);
   Char_Files.Close (File);
   if End_Of_File then
      Now := Calendar.Clock;
   end if;
end Report;
