-- Package specifications and bodies: visible and private parts, private and limited
-- private types, deferred constants, nested packages, initialisation parts, use clauses.
with Text_IO, Calendar;
use Text_IO;
use Calendar;
package Stacks is
   type Stack is private;
   type Handle is limited private;
   type Keyed (Size : Positive := 10) is private;
   Empty : constant Stack;
   Max_Depth : constant := 100;
   Overflow, Underflow : exception;
   procedure Push (S : in out Stack; X : in Integer);
   procedure Pop (S : in out Stack; X : out Integer);
   function Top (S : Stack) return Integer;
   function "=" (L, R : Handle) return Boolean;
   package Inner is
      Count : Natural := 0;
      procedure Reset;
   end Inner;
private
   type Table is array (1 .. Max_Depth) of Integer;
   type Stack is record
      Data : Table;
      Depth : Natural := 0;
   end record;
   type Handle is access Stack;
   type Keyed (Size : Positive := 10) is record
      Keys : String (1 .. Size);
   end record;
   Empty : constant Stack := (Data => (others => 0), Depth => 0);
end Stacks;

package body Stacks is
   Calls : Natural;

   package body Inner is
      procedure Reset is
      begin
         Count := 0;
      end Reset;
   begin
      Count := 1;
   end Inner;

   procedure Push (S : in out Stack; X : in Integer) is
   begin
      if S.Depth = Max_Depth then
         raise Overflow;
      end if;
      S.Depth := S.Depth + 1;
      S.Data (S.Depth) := X;
   end Push;

   procedure Pop (S : in out Stack; X : out Integer) is
   begin
      if S.Depth = 0 then
         raise Underflow;
      end if;
      X := S.Data (S.Depth);
      S.Depth := S.Depth - 1;
   end Pop;

   function Top (S : Stack) return Integer is
   begin
      return S.Data (S.Depth);
   end Top;

   function "=" (L, R : Handle) return Boolean is
   begin
      return L.all.Depth = R.Depth;
   end "=";
begin
   Calls := 0;
exception
   when others =>
      null;
end Stacks;

package Empty_Spec is
end Empty_Spec;

package body Empty_Spec is
end Empty_Spec;


with Stacks; use Stacks;
procedure Use_Stacks is
   package S renames Stacks;
   use S.Inner;
   My : Stack := S.Empty;
   V : Integer;
begin
   Push (My, 3);
   Pop (My, V);
   Reset;
end Use_Stacks;
