-- Units nested in units, in blocks and in statements.
procedure Nesting is
   package Level_1 is
      package Level_2 is
         package Level_3 is
            procedure Deepest;
         end Level_3;
      end Level_2;
   end Level_1;

   package body Level_1 is
      package body Level_2 is
         package body Level_3 is
            procedure Deepest is
               task Helper;
               task body Helper is
                  procedure In_Task is
                  begin
                     null;
                  end In_Task;
               begin
                  In_Task;
               end Helper;
            begin
               null;
            end Deepest;
         end Level_3;
      end Level_2;
   end Level_1;
begin
   declare
      procedure In_Block is
         function In_Procedure return Boolean is
         begin
            return True;
         end In_Procedure;
      begin
         if In_Procedure then
            declare
               package In_If is
                  Flag : Boolean := False;
               end In_If;
            begin
               In_If.Flag := True;
            end;
         end if;
      end In_Block;
   begin
      In_Block;
   end;
   loop
      declare
         task Looper;
         task body Looper is
         begin
            null;
         end Looper;
      begin
         exit;
      end;
   end loop;
   Level_1.Level_2.Level_3.Deepest;
end Nesting;
