with Text_IO;
package Inst is new Text_IO.Integer_IO (Integer);

with Sequential_IO, Inst, Text_IO;
use Sequential_IO, Inst, Text_IO.Put_Line, Nowhere.Deeper;
procedure Uses is
begin
   null;
end Uses;
