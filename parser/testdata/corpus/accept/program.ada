-- A small program of several compilation units with context clauses between them.
with Text_IO;
package Sensor_Types is
   type Reading is range 0 .. 1000;
   type Reading_Array is array (Positive range <>) of Reading;
   function Average (R : Reading_Array) return Reading;
end Sensor_Types;

package body Sensor_Types is
   function Average (R : Reading_Array) return Reading is
      Sum : Integer := 0;
   begin
      for I in R'Range loop
         Sum := Sum + Integer (R (I));
      end loop;
      return Reading (Sum / R'Length);
   end Average;
end Sensor_Types;

with Sensor_Types; use Sensor_Types;
with Text_IO; use Text_IO;
procedure Main is
   package Int_IO is new Integer_IO (Integer);
   Samples : Reading_Array (1 .. 3) := (10, 20, 30);
   Value : Reading;
   task Sampler is
      entry Sample (R : out Reading);
   end Sampler;
   task body Sampler is
      Count : Natural := 0;
   begin
      loop
         select
            accept Sample (R : out Reading) do
               R := Samples (Count mod 3 + 1);
            end Sample;
            Count := Count + 1;
         or
            terminate;
         end select;
      end loop;
   end Sampler;
begin
   for I in 1 .. 5 loop
      Sampler.Sample (Value);
      Int_IO.Put (Integer (Value));
      New_Line;
   end loop;
   Put_Line ("Average:" & Reading'Image (Average (Samples)));
end Main;
