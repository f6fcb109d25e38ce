-- Object and number declarations in their four forms, deferred constants, and the
-- declarative parts of bodies with later declarative items after the first body.
package Declarations is
   A, B, C : Integer;
   D : Integer := 5;
   E : constant Integer := D + 1;
   F : constant Natural;
   G : array (1 .. 3) of Boolean;
   H : array (1 .. 2, 1 .. 2) of Integer := ((1, 2), (3, 4));
   I : constant array (Character range 'a' .. 'c') of Integer := (1, 2, 3);
   J : constant array (1 .. 2) of Float;
   Pi : constant := 3.14159_26535;
   Two_Pi : constant := 2.0 * Pi;
   Mask, Limit : constant := 16#7F#;
   S : String (1 .. 5) := (others => ' ');
   K : Integer range 0 .. 10 := 0;
   L : Float digits 4 := 0.0;
   M : Duration delta 0.1 range 0.0 .. 1.0 := 0.0;
private
   F : constant Natural := 0;
   J : constant array (1 .. 2) of Float := (0.0, 1.0);
end Declarations;

package body Declarations is
   X : Integer;
   procedure P;
   procedure P is
   begin
      null;
   end P;
   procedure Q;
   package Later is
      Y : Integer;
   end Later;
   package body Later is
   end Later;
   use Later;
   task Later_Task;
   task body Later_Task is
   begin
      null;
   end Later_Task;
   generic
   procedure Later_Generic;
   procedure Later_Generic is
   begin
      null;
   end Later_Generic;
   procedure Later_Instance is new Later_Generic;
   procedure Q is
   begin
      P;
   end Q;
end Declarations;
