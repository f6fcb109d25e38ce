package Sensor_Controller is
   procedure Reset;
end Sensor_Controller;

package Sensor_Controls is
   procedure Reset;
end Sensor_Controls;

package Sensor_Clock is
   procedure Tick;
end Sensor_Clock;

package Chart is
   procedure Draw;
end Chart;

package Vectors is
   type Vec is array (1 .. 3) of Integer;
   function "+" (A, B : Vec) return Vec;
end Vectors;

package body Vectors is
   function "+" (A, B : Vec) return Vec is
      Sum : Vec;
   begin
      for I in Vec'Range loop
         Sum (I) := A (I) + B (I);
      end loop;
      return Sum;
   end "+";
end Vectors;
