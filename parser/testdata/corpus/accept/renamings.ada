-- Renaming declarations of every kind: objects, components, slices, exceptions,
-- packages, subprograms, operators, entries and attributes of functions.
with Text_IO;
package Renamings is
   type Rec is record
      A, B : Integer;
   end record;
   type Table is array (1 .. 10) of Integer;
   R : Rec;
   T : Table;
   task Server is
      entry Call (X : Integer);
   end Server;
   Whole : Rec renames R;
   Field : Integer renames R.A;
   Element : Integer renames T (3);
   Part : Table renames T;
   Oops : exception renames Constraint_Error;
   package IO renames Text_IO;
   procedure Print (Item : String) renames Text_IO.Put_Line;
   procedure Print_Line (Item : String) renames IO.Put_Line;
   function Plus (L, R : Integer) return Integer renames "+";
   function "*" (L, R : Integer) return Integer renames Standard."+";
   procedure Signal (X : Integer) renames Server.Call;
   function Succ (X : Integer) return Integer renames Integer'Succ;
end Renamings;

package body Renamings is
   task body Server is
   begin
      accept Call (X : Integer);
   end Server;
end Renamings;
