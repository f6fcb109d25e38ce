package P is
   type T is range 1 .. 10;
   subtype S is T range 1 .. 5;
   A, B : constant Integer := 3;
   C : constant Integer;
   X : Integer;
   N : constant := 5;
   E : exception;
   procedure Q (I : Integer);
   function "+" (L, R : T) return T;
   task type TT is
      entry Go;
   end TT;
   task Solo;
   generic
      type G is private;
   package GP is
   end GP;
   generic
   procedure GQ;
   package Inst is new GP (Integer);
   procedure Ren (I : Integer) renames Q;
   type Inc;
   type Pr is private;
private
   C : constant Integer := 1;
   type Pr is new Integer;
   type Inc is new Integer;
end P;
package body P is
   procedure Q (I : Integer) is
      V : Integer;
   begin
      null;
   end Q;
   function "+" (L, R : T) return T is begin return L; end "+";
   task body TT is begin accept Go; end TT;
   task body Solo is begin null; end Solo;
   package body GP is end GP;
   procedure GQ is begin null; end GQ;
end P;
