separate (Parent.Work)
procedure Deep is
begin
   null;
end Deep;
