with Missing;
use Missing, Nowhere;
procedure Lost is
   X : Integer;
begin
   Undeclared (1);
   Missing.Proc;
   X := Unknown_Function (2);
end Lost;
