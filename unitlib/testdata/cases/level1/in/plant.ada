package Plant is
   Before : Integer;
   task Controller is
      entry Start;
      entry Stop (Code : in Integer);
   end Controller;
   task type Pump is
      entry Run (Speed : in Integer);
   end Pump;
   Main_Pump : Pump;
   Spare_Pumps : array (1 .. 2) of Pump;
   After : Integer;
end Plant;

package body Plant is
   task body Controller is
   begin
      accept Start;
      accept Stop (Code : in Integer) do
         null;
      end Stop;
   end Controller;
   task body Pump is
   begin
      accept Run (Speed : in Integer);
   end Pump;
end Plant;
