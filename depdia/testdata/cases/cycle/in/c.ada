with A;
procedure C is
begin
  null;
end C;
