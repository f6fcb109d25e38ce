-- After the reserved word RANGE an apostrophe begins a character literal, so no attribute
-- of T'Range can be written.
procedure Attribute_Of_Range is
   type T is array (1 .. 3) of Integer;
   X : Integer;
begin
   X := T'Range'Length;
end Attribute_Of_Range;
