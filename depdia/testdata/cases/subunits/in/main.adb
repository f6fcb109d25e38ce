with Lib;
procedure Main is
begin
   Lib.Work;
end Main;
