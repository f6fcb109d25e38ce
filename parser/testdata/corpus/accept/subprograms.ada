-- Subprogram declarations and bodies, parameter modes and defaults, operators as
-- designators, overloading and nested subprograms.
package Ops is
   type Complex is record
      Re, Im : Float;
   end record;
   function "+" (L, R : Complex) return Complex;
   function "-" (R : Complex) return Complex;
   function "*" (L, R : Complex) return Complex;
   function "and" (L, R : Complex) return Boolean;
   function "abs" (R : Complex) return Float;
   function "<" (L, R : Complex) return Boolean;
   function "&" (L : Complex; R : Float) return Complex;
   function "mod" (L, R : Complex) return Complex;
   function Zero return Complex;
   procedure Swap (A, B : in out Complex);
   procedure Put (X : Complex; Width : Natural := 6; Fore : in Natural := 2);
   procedure Get (X : out Complex);
   procedure Nothing;
end Ops;

package body Ops is
   function "+" (L, R : Complex) return Complex is
   begin
      return (L.Re + R.Re, L.Im + R.Im);
   end "+";

   function "-" (R : Complex) return Complex is
   begin
      return (-R.Re, -R.Im);
   end "-";

   function "*" (L, R : Complex) return Complex is
      Result : Complex;
   begin
      Result.Re := L.Re * R.Re - L.Im * R.Im;
      Result.Im := L.Re * R.Im + L.Im * R.Re;
      return Result;
   end "*";

   function "and" (L, R : Complex) return Boolean is
   begin
      return L.Re /= 0.0 and R.Re /= 0.0;
   end "and";

   function "abs" (R : Complex) return Float is
   begin
      return R.Re * R.Re + R.Im ** 2;
   end "abs";

   function "<" (L, R : Complex) return Boolean is
   begin
      return abs L < abs R;
   end "<";

   function "&" (L : Complex; R : Float) return Complex is
   begin
      return (L.Re, R);
   end "&";

   function "mod" (L, R : Complex) return Complex is
   begin
      return L;
   end "mod";

   function Zero return Complex is
   begin
      return (Re | Im => 0.0);
   end Zero;

   procedure Swap (A, B : in out Complex) is
      T : constant Complex := A;
   begin
      A := B;
      B := T;
   end Swap;

   procedure Put (X : Complex; Width : Natural := 6; Fore : in Natural := 2) is
      procedure Put_Part (F : Float) is
      begin
         null;
      end Put_Part;
   begin
      Put_Part (X.Re);
      Put_Part (F => X.Im);
   end Put;

   procedure Get (X : out Complex) is
   begin
      X := Zero;
   end Get;

   procedure Nothing is
   begin
      null;
   end;
end Ops;

with Ops; use Ops;
function Norm (X, Y : Complex) return Float is
   Sum : Complex := X + Y;
begin
   Sum := Ops."+" (Sum, "-" (Y)) * Zero;
   if Sum < X and then (X and Y) then
      return abs Sum;
   end if;
   return "abs" (Sum);
end Norm;
