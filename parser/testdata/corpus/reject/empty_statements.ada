-- A statement sequence must hold at least one statement.
procedure Empty_Statements is
begin
end Empty_Statements;
