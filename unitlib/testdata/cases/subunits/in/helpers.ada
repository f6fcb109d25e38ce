separate (Parent)
package body Helpers is
   procedure Help is
   begin
      null;
   end Help;
end Helpers;
