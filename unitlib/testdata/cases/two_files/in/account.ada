package Account is
   Balance : Integer := 0;
   procedure Deposit (Amount : Integer);
   function Current return Integer;
end Account;
