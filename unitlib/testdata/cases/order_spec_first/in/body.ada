procedure Solo (N : Integer) is
begin
   null;
end Solo;
