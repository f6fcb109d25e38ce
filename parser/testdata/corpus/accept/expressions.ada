-- Expressions: logical operators and short-circuit forms, relations and membership,
-- adding, multiplying and highest precedence operators, literals of every kind,
-- aggregates, qualified expressions, allocators, attributes and names.
package Expressions is
   type Pair is record
      A, B : Integer;
   end record;
   type Pair_Ref is access Pair;
   type Table is array (1 .. 4) of Integer;
   type Text is access String;
   type Counts is array (Character range 'a' .. 'z') of Natural;
end Expressions;

with Expressions; use Expressions;
procedure Use_Expressions is
   X, Y, Z : Integer := 1;
   F : Float := 1.0;
   P, Q, R : Boolean := True;
   S : String (1 .. 6) := "ab""cd";
   C : Character := 'x';
   Apostrophe : Character := ''';
   T : Table := (1, 2, 3, 4);
   T2 : Table := (1 | 2 => 0, 3 .. 4 => 1);
   T3 : Table := (1 => 5, others => 0);
   PR : Pair_Ref;
   Pa : Pair := (A => 1, B => 2);
   Tx : Text;
   Hex : constant := 16#FF_FF#;
   Bin : constant := 2#1010_1010#;
   Based_Real : constant := 16#F.F#E+2;
   Big : constant := 1_000.5E-3;
   Exp : constant := 1E6;
begin
   P := (X = Y) and (Y /= Z) and (X < Y);
   P := X <= Y and then Y > Z and then X >= 0;
   P := Q or R or (X in 1 .. 10);
   P := Q or else R or else X not in 1 .. 10;
   P := Q xor R xor P;
   P := not Q;
   P := X in Natural;
   P := X not in Positive;
   P := X in Integer'First .. Integer'Last;
   P := C in 'a' .. 'z';
   X := -Y + Z - 3 * X / 2 mod 7 rem 3;
   X := +Y;
   X := abs Y;
   X := Y ** 2;
   X := -(Y ** 2);
   F := 2.0 ** (-1);
   F := Float (X) * 1.5E-3;
   S := "abc" & "def";
   S := S (1 .. 3) & C & 'y' & ('z');
   S (1) := S (2);
   X := T (T'First) + T'Length + T'Last (1);
   X := Table'Length;
   F := Float'Digits + Float (Duration'Delta);
   X := Integer'Pos (C) + Character'Pos ('A');
   C := Character'Val (65);
   C := Character'('A');
   S := String'("abcdef");
   X := Integer'(3) + Integer'Base'First;
   Pa := Pair'(A => X, B => Y);
   Pa := Pair'(others => 0);
   PR := new Pair;
   PR := new Pair'(1, 2);
   PR := new Pair'(A | B => 0);
   Tx := new String (1 .. 10);
   Tx := new String'("hello");
   PR.all := Pa;
   PR.A := PR.all.B;
   Pa := (X, Y);
   X := (Y);
   P := (X > Y) = (Y > Z);
   PR := null;
   X := Integer (F) + Natural'Last;
   X := Standard."+" (X, Y);
   P := Standard."=" (X, Y);
   for I in T'Range (1) loop
      null;
   end loop;
end Use_Expressions;
