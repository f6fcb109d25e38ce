package body Account is
   procedure Deposit (Amount : Integer) is
   begin
      Balance := Balance + Amount;
   end Deposit;
   function Current return Integer is
   begin
      return Balance;
   end Current;
end Account;
