-- Ada 83 has no child units.
with Parent.Child;
procedure Child_Unit is
begin
   null;
end Child_Unit;
