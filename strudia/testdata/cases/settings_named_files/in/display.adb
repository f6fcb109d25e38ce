with TEXT_IO;
package body Display is

   package Reading_IO is new TEXT_IO.INTEGER_IO (Sensors.Reading);

   procedure Show (Value : in Sensors.Reading) is
   begin
      TEXT_IO.PUT ("Average temperature: ");
      Reading_IO.PUT (Value, WIDTH => 4);
      TEXT_IO.NEW_LINE;
   end Show;

end Display;
