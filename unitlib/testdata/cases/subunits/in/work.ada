separate (Parent)
procedure Work is
   procedure Deep is separate;
begin
   Helpers.Help;
end Work;
