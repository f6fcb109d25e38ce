generic
   type Element is private;
package Lists is
   type List is private;
   procedure Append (L : in out List; E : in Element);
   function Length (L : List) return Natural;
private
   type List is record
      Size : Natural := 0;
   end record;
end Lists;

package body Lists is
   procedure Append (L : in out List; E : in Element) is
   begin
      L.Size := L.Size + 1;
   end Append;
   function Length (L : List) return Natural is
   begin
      return L.Size;
   end Length;
end Lists;

generic
   type T is private;
procedure Swap (A, B : in out T);

procedure Swap (A, B : in out T) is
   C : T := A;
begin
   A := B;
   B := C;
end Swap;

with Lists, Swap;
procedure Use_Lists is
   package Int_Lists is new Lists (Integer);
   procedure Swap_Int is new Swap (Integer);
   L : Int_Lists.List;
begin
   Int_Lists.Append (L, 1);
end Use_Lists;
