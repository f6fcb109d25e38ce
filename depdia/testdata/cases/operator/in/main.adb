with Text_IO;
procedure Main is
begin
   null;
end Main;
