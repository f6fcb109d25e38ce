package body Sensors is

   function Sample (Id : Sensor_Id) return Reading is
   begin
      return Reading (Integer (Id) * 10);
   end Sample;

   task body Sampler is
      My_Id   : Sensor_Id;
      Current : Reading := 0;
   begin
      accept Start (Id : in Sensor_Id) do
         My_Id := Id;
      end Start;
      loop
         select
            accept Latest (Value : out Reading) do
               Value := Current;
            end Latest;
         or
            accept Stop;
            exit;
         or
            delay 0.1;
            Current := Sample (My_Id);
         end select;
      end loop;
   end Sampler;

   procedure Start_All is
   begin
      for I in Sensor_Id loop
         Samplers (I).Start (I);
      end loop;
   end Start_All;

   procedure Stop_All is
   begin
      for I in reverse Sensor_Id loop
         Samplers (I).Stop;
      end loop;
   end Stop_All;

   function Average return Reading is
      Sum   : Integer := 0;
      Value : Reading;
   begin
      for I in Sensor_Id loop
         Samplers (I).Latest (Value);
         Sum := Sum + Integer (Value);
      end loop;
      return Reading (Sum / Integer (Sensor_Id'LAST));
   end Average;

end Sensors;
