with Helper;
separate (Lib)
procedure Work is
   procedure Deep is separate;
begin
   null;
end Work;
