-- Exceptions: declarations, renamings, raising and handling with every kind of choice.
package Errors is
   Bad_Input, Bad_State : exception;
   Fatal : exception;
   Renamed_Error : exception renames Bad_Input;
   Standard_Error : exception renames Standard.Constraint_Error;
   procedure Check (X : Integer);
end Errors;

package body Errors is
   procedure Check (X : Integer) is
      Local : exception;
   begin
      if X < 0 then
         raise Bad_Input;
      elsif X = 0 then
         raise Errors.Bad_State;
      elsif X > 100 then
         raise Local;
      end if;
   exception
      when Local =>
         raise Fatal;
      when Bad_Input | Errors.Bad_State =>
         raise;
      when Constraint_Error | Standard.Numeric_Error | Program_Error =>
         null;
      when others =>
         raise Standard.Tasking_Error;
   end Check;
begin
   Check (1);
exception
   when Fatal =>
      null;
end Errors;
