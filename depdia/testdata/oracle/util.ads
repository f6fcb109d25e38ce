package Util is
   procedure Log;
end Util;
