-- Different logical operators mixed without parentheses.
procedure Mixed_Logical is
   A, B, C : Boolean := True;
begin
   A := A and B or C;
end Mixed_Logical;
