-- A statement without its semicolon.
procedure Missing_Semicolon is
begin
   null
end Missing_Semicolon;
