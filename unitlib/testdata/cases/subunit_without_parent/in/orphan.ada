separate (Nowhere)
procedure Orphan is
begin
   null;
end Orphan;
