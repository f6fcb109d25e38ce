with Gamma, Beta;
procedure Root is
begin
   null;
end Root;
