generic
   type T is private;
procedure Swap (A, B : in out T);
