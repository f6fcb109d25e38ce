-- Representation clauses: length, enumeration and record representation clauses, with
-- alignment and component clauses, and address clauses.
with System;
package Devices is
   type Level is (Low, Middle, High);
   for Level use (Low => 1, Middle => 2, High => 4);
   for Level'Size use 8;

   type Status is record
      Ready : Boolean;
      Error : Boolean;
      Code : Integer range 0 .. 255;
   end record;
   for Status use record at mod 2;
      Ready at 0 range 0 .. 0;
      Error at 0 range 1 .. 1;
      Code at 1 range 0 .. 7;
   end record;

   type Plain is record
      A : Integer;
   end record;
   for Plain use record
      A at 0 range 0 .. 31;
   end record;

   type Empty_Layout is record
      null;
   end record;
   for Empty_Layout use record
   end record;

   type Fraction is delta 0.01 range 0.0 .. 1.0;
   for Fraction'Small use 0.01;

   type Cell_Ptr is access Integer;
   for Cell_Ptr'Storage_Size use 1024;

   Port : Integer;
   for Port use at 16#FF00#;

   task Driver is
      entry Interrupt;
      for Interrupt use at 16#10#;
   end Driver;
   for Driver'Storage_Size use 2 * 1024;
end Devices;

package body Devices is
   Register : Status;
   for Register use at System.Address'(16#100#);

   task body Driver is
   begin
      accept Interrupt;
   end Driver;
end Devices;
