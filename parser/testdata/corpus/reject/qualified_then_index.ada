-- A qualified expression is no name and takes no index.
procedure Qualified_Then_Index is
   type T is array (1 .. 2) of Integer;
   X : Integer;
begin
   X := T'(others => 7) (2);
end Qualified_Then_Index;
