with Sensors, Display;
use Sensors;
procedure Monitor is

   task Watchdog is
      entry Kick;
   end Watchdog;

   task body Watchdog is
   begin
      loop
         select
            accept Kick;
         or
            delay 5.0;
            exit;
         end select;
      end loop;
   end Watchdog;

begin
   Start_All;
   for Round in 1 .. 3 loop
      Display.Show (Average);
      Watchdog.Kick;
      delay 1.0;
   end loop;
   Stop_All;
end Monitor;
