-- A case statement needs an alternative.
procedure Case_Without_Alternative (X : Integer) is
begin
   case X is
   end case;
end Case_Without_Alternative;
