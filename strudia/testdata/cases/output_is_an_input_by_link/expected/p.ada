package P is
   procedure Q;
end P;
package body P is
   procedure Q is
      V : Integer;
   begin
      null;
   end Q;
end P;
