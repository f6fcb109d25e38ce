with Sensors;
package Display is
   procedure Show (Value : in Sensors.Reading);
end Display;
