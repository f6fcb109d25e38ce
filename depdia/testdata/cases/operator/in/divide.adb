function "/" (A, B : Boolean) return Boolean is
begin
   return A and B;
end "/";
