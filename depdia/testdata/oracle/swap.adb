procedure Swap (A, B : in out T) is
   C : T := A;
begin
   A := B;
   B := C;
end Swap;
