separate (Util)
procedure Log is
   procedure Deep is separate;
begin
   Deep;
end Log;
