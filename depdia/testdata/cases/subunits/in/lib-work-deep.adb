separate (Lib.Work)
procedure Deep is
begin
   null;
end Deep;
