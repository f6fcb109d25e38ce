-- An allocator whose subtype indication has a range, digits or delta constraint. The
-- constraint ends in a simple expression, so in "new T range 1 .. N + 1" the grammar could
-- not tell whether "+ 1" belongs to the bound or to the expression around the allocator:
-- the forms are ambiguous without precedence rules and the grammar leaves them out.
procedure Constrained_Allocator is
   type A is access Integer;
   X : A := new Integer range 1 .. 10;
begin
   null;
end Constrained_Allocator;
