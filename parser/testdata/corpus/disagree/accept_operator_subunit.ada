-- An operator symbol as the name of a subunit: a legality rule, not syntax.
separate (Parent)
function "+" (L, R : Boolean) return Boolean is
begin
   return L or R;
end "+";
