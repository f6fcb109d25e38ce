-- A double quote that no later double quote closes is a lexical error: the scanner reports
-- it and skips the character, and what is left here is a valid unit.
procedure Unterminated_String is
   S : String (1 .. 3) := "abc;
begin
   null;
end Unterminated_String;
