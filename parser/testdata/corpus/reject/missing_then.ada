-- An elsif without its THEN.
procedure Missing_Then (X : Integer) is
begin
   if X = 1 then
      null;
   elsif X = 2
      null;
   end if;
end Missing_Then;
