-- A loop without END LOOP.
procedure Unclosed_Loop is
begin
   loop
      null;
end Unclosed_Loop;
