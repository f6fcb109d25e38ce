-- abs takes a primary, not a factor with an exponent.
procedure Abs_Exponent is
   X : Integer := 2;
begin
   X := abs X ** 2;
end Abs_Exponent;
