-- No pragma between SELECT and the guard of an alternative.
procedure Pragma_Before_Guard is
begin
   select
      pragma Page;
      when True => delay 1.0;
   end select;
end Pragma_Before_Guard;
