-- Generic units: every kind of formal parameter, generic packages and subprograms, and
-- their instantiations with positional and named associations.
generic
   type Item is private;
   type Key is limited private;
   type Tagged_Item (Size : Natural) is private;
   type Discrete is (<>);
   type Int is range <>;
   type Flt is digits <>;
   type Fix is delta <>;
   type Arr is array (Discrete range <>) of Item;
   type Con_Arr is array (Discrete) of Item;
   type Ptr is access Item;
   Default : in Item;
   Size : Natural := 10;
   Counter : in out Integer;
   with function "<" (L, R : Item) return Boolean is <>;
   with function Image (X : Item) return String;
   with procedure Log (Text : String) is Report;
   with procedure Trace;
package Containers is
   type Store is array (1 .. Size) of Item;
   procedure Insert (X : Item);
   function Smallest return Item;
end Containers;

package body Containers is
   Data : Store := (others => Default);
   Last : Natural := 0;

   procedure Insert (X : Item) is
   begin
      Last := Last + 1;
      Data (Last) := X;
      Log (Image (X));
   end Insert;

   function Smallest return Item is
      Min : Item := Data (1);
   begin
      for I in 2 .. Last loop
         if Data (I) < Min then
            Min := Data (I);
         end if;
      end loop;
      Trace;
      return Min;
   end Smallest;
end Containers;

generic
   type T is private;
procedure Exchange (A, B : in out T);

procedure Exchange (A, B : in out T) is
   C : T := A;
begin
   A := B;
   B := C;
end Exchange;

generic
   type Num is range <>;
function Sum (A, B : Num) return Num;

function Sum (A, B : Num) return Num is
begin
   return A + B;
end Sum;

generic
   with function "+" (L, R : Integer) return Integer;
function Combine (L, R : Integer) return Integer;

function Combine (L, R : Integer) return Integer is
begin
   return L + R;
end Combine;

generic
package Empty_Generic is
end Empty_Generic;

with Exchange;
procedure Swap_Integers is new Exchange (Integer);

with Exchange;
procedure Swap_Floats is new Exchange (T => Float);

with Sum;
function Add is new Sum (Integer);

with Empty_Generic;
package Nothing is new Empty_Generic;

with Containers, Text_IO, Sum, Combine;
procedure Use_Generics is
   Count : Integer := 0;
   type Vec is array (Character range <>) of Integer;
   type Fixed_Vec is array (Character) of Integer;
   type Int_Ptr is access Integer;
   type Rec (Size : Natural) is record
      null;
   end record;
   type Fixed is delta 0.5 range 0.0 .. 10.0;
   function Image (X : Integer) return String is
   begin
      return Integer'Image (X);
   end Image;
   procedure Report (Text : String) is
   begin
      Text_IO.Put_Line (Text);
   end Report;
   procedure Trace is
   begin
      null;
   end Trace;
   package Int_Store is new Containers
     (Integer, Integer, Rec, Character, Integer, Float, Fixed, Vec, Fixed_Vec, Int_Ptr,
      0, 5, Count, "<", Image, Report, Trace);
   package Named_Store is new Containers
     (Item => Integer, Key => Integer, Tagged_Item => Rec, Discrete => Character,
      Int => Integer, Flt => Float, Fix => Fixed, Arr => Vec, Con_Arr => Fixed_Vec,
      Ptr => Int_Ptr, Default => -1, Counter => Count, Image => Image, Trace => Trace);
   function Local_Sum is new Sum (Num => Integer);
   function "-" is new Combine ("+" => Standard."-");
   function Minus is new Combine (Standard."-");
begin
   Int_Store.Insert (3);
   Count := Int_Store.Smallest + Local_Sum (1, 2);
end Use_Generics;
