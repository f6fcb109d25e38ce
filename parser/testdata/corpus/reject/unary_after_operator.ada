-- A unary minus needs parentheses after a binary operator.
procedure Unary_After_Operator is
   X : Integer := 2;
begin
   X := X ** -2;
end Unary_After_Operator;
