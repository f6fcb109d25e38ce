-- Body stubs and subunits of every kind, with nested parent names.
package Parent is
   procedure Run;
   function Value return Integer;
   task Server is
      entry Call;
   end Server;
end Parent;

package body Parent is
   package Helper is
      procedure Help;
   end Helper;
   package body Helper is separate;
   procedure Run is separate;
   function Value return Integer is separate;
   task body Server is separate;
   procedure Hidden (X : Integer) is separate;
end Parent;

separate (Parent)
package body Helper is
   procedure Help is separate;
end Helper;

separate (Parent.Helper)
procedure Help is
begin
   null;
end Help;

separate (Parent)
procedure Run is
   procedure Deep is separate;
begin
   Deep;
   Hidden (1);
end Run;

separate (Parent.Run)
procedure Deep is
begin
   null;
end Deep;

separate (Parent)
function Value return Integer is
begin
   return 1;
end Value;

separate (Parent)
task body Server is
begin
   accept Call;
end Server;

with Text_IO;
separate (Parent)
procedure Hidden (X : Integer) is
begin
   Text_IO.Put_Line (Integer'Image (X));
end Hidden;
