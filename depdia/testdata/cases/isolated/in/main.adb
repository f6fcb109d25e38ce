with Shared, TEXT_IO;
procedure Main is
begin
   null;
end Main;
