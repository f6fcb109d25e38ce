-- X'Access is Ada 95: ACCESS is a reserved word of Ada 83 and no attribute designator.
procedure Access_Attribute is
   type P is access Integer;
   X : Integer;
   Q : P := X'Access;
begin
   null;
end Access_Attribute;
