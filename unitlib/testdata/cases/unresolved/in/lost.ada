with Missing;
use Missing, Nowhere;
procedure Lost is
   task type Worker;
   X : Integer;
   Y : Unknown.Kind;
   package Inst is new Missing_Generic (Integer);
   task body Worker is
   begin
      null;
   end Worker;
begin
   Undeclared (1);
   Missing.Proc;
   X := Unknown_Function (2);
end Lost;
