-- A use clause before the first with clause. Ada 83 context clauses begin with a with
-- clause; the compiler's syntax check lets it through.
use Text_IO;
with Text_IO;
procedure Use_Before_With is
begin
   null;
end Use_Before_With;
