-- Type and subtype declarations of every kind.
package Types is
   type Color is (Red, Green, Blue);
   type Hex is ('0', '1', 'A', 'F', Other);
   type Small is range -10 .. 10;
   type Real is digits 8;
   type Unit is digits 6 range 0.0 .. 1.0;
   type Volt is delta 0.125 range 0.0 .. 255.0;
   type Money is delta 0.01 range -1.0E6 .. 1.0E6;
   type Vector is array (Integer range <>) of Real;
   type Matrix is array (Positive range <>, Positive range <>) of Real;
   type Grid is array (1 .. 3, Color) of Boolean;
   type Row is array (Color range Red .. Green) of Small;
   type Bits is array (Small) of Boolean;
   type Name is new String (1 .. 8);
   type Node;
   type Link is access Node;
   type Node is record
      Value : Integer := 0;
      Next, Prev : Link;
   end record;
   type Nothing is record
      null;
   end record;
   type Shape_Kind is (Circle, Square, Line);
   type Shape (Kind : Shape_Kind := Circle; Filled : Boolean := False) is record
      X, Y : Real;
      case Kind is
         when Circle =>
            Radius : Real;
         when Square | Line =>
            Side : Real;
            case Filled is
               when True =>
                  Pattern : Natural;
               when False =>
                  null;
            end case;
      end case;
   end record;
   type Only_Variant (D : Boolean) is record
      case D is
         when True => A : Integer;
         when others => null;
      end case;
   end record;
   type Buffer (Length : Natural) is record
      Data : String (1 .. Length);
   end record;
   type Buffer_Ref is access Buffer;
   type Incomplete (D : Integer);
   type Incomplete (D : Integer) is record
      null;
   end record;
   type Derived is new Small range 0 .. 5;
   type New_Color is new Color;
   subtype Primary is Color range Red .. Blue;
   subtype Positive_Small is Small range 1 .. Small'Last;
   subtype Short_Vector is Vector (1 .. 3);
   subtype Line_Buffer is Buffer (80);
   subtype Named_Buffer is Buffer (Length => 40);
   subtype Coarse is Real digits 4;
   subtype Fine is Volt delta 0.5;
   subtype Same is Types.Small;
   subtype Circles is Shape (Circle, Filled => True);
   type Arr_Of_Links is array (Primary) of Link;
   type Int_Range is range Small'First .. Small'Last * 2;
end Types;
