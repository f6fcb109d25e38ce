-- Pragmas wherever Ada allows them: around compilation units and context clauses, in
-- declarative parts, statement sequences, alternatives, handlers, records, variants, task
-- specifications, generic formal parts and representation clauses.
pragma List (Off);
pragma Page;
with Text_IO;
pragma Elaborate (Text_IO);
use Text_IO;
pragma Page;
package Pragmatic is
   pragma Pure_Dummy;
   type Kind is (A, B);
   pragma Page;
   type Rec (K : Kind) is record
      pragma Page;
      X : Integer;
      pragma Pack_Dummy (X);
      case K is
         pragma Page;
         when A =>
            Y : Integer;
            pragma Page;
         when B =>
            null;
            pragma Page;
      end case;
   end record;
   pragma Pack (Rec);
   type Layout is record
      F : Integer;
   end record;
   for Layout use record
      pragma Page;
      F at 0 range 0 .. 15;
      pragma Page;
   end record;
   task Server is
      pragma Priority (5);
      entry E;
      pragma Page;
      for E use at 16#40#;
      pragma Page;
   end Server;
   generic
      pragma Page;
      type T is private;
      pragma Page;
   procedure G (X : T);
   procedure Proc;
   pragma Inline (Proc);
   pragma Interface (C, Proc);
   pragma Suppress (Range_Check, On => Rec);
   pragma Optimize (Time);
private
   pragma Page;
   X : Integer;
end Pragmatic;
pragma Page;

package body Pragmatic is
   pragma Page;
   procedure G (X : T) is
   begin
      pragma Page;
      null;
      pragma Page;
   end G;
   procedure Proc is separate;
   pragma Page;
   task body Server is
   begin
      loop
         select
            pragma Page;
            accept E;
            pragma Page;
         or
            pragma Page;
            delay 1.0;
         or
            pragma Page;
            terminate;
            pragma Page;
         end select;
         select
            pragma Page;
            Server.E;
            pragma Page;
         else
            pragma Page;
            null;
         end select;
         case X is
            pragma Page;
            when 1 =>
               pragma Page;
               null;
               pragma Page;
            when others =>
               null;
         end case;
         if X = 1 then
            pragma Page;
            exit;
         else
            pragma Page;
            null;
         end if;
      end loop;
   exception
      pragma Page;
      when others =>
         pragma Page;
         null;
         pragma Page;
   end Server;
begin
   pragma Page;
   X := 1;
end Pragmatic;
pragma Page;
