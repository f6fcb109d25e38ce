with Orphan, EARLY;
use Orphan.Inner, Orphan;
procedure late is
begin
   null;
end late;
