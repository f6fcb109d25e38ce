package body Util is
   procedure Log is separate;
end Util;
