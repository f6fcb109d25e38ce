-- A character that fits no token, in an expression.
procedure Stray_Character is
   X : Integer := 1 $ 2;
begin
   null;
end Stray_Character;
