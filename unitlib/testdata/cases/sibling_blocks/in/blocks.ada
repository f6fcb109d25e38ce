procedure Blocks is
begin
   declare
      task Worker is
         entry Go;
      end Worker;
      task body Worker is
      begin
         accept Go;
      end Worker;
   begin
      Worker.Go;
   end;
   declare
      task Worker is
         entry Go;
      end Worker;
      task body Worker is
      begin
         accept Go;
      end Worker;
   begin
      Worker.Go;
   end;
end Blocks;
