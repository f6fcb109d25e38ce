with Alpha;
procedure Root is
begin
   null;
end Root;
