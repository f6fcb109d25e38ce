-- Temperature sensors that are sampled by one task each.
package Sensors is

   type Sensor_Id is range 1 .. 4;
   type Reading is range -50 .. 150;

   task type Sampler is
      entry Start (Id : in Sensor_Id);
      entry Latest (Value : out Reading);
      entry Stop;
   end Sampler;

   Samplers : array (Sensor_Id) of Sampler;

   procedure Start_All;
   procedure Stop_All;
   function Average return Reading;

end Sensors;
