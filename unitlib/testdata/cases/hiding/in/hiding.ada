with Text_IO;
use Text_IO;
procedure Hiding is
   procedure Step is
   begin
      null;
   end Step;
   procedure Put_Line (S : String) is
   begin
      null;
   end Put_Line;
   procedure Inner is
      procedure Step is
      begin
         null;
      end Step;
   begin
      Step;
      Put_Line ("inner");
   end Inner;
begin
   Step;
   Text_IO.Put_Line ("outer");
   Put_Line ("mine");
end Hiding;
