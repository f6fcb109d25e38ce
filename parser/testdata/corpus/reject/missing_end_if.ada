-- An if statement that is never closed.
procedure Missing_End_If (X : Integer) is
begin
   if X > 0 then
      null;
end Missing_End_If;
