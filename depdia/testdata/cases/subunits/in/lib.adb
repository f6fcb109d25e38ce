with Util;
package body Lib is
   procedure Work is separate;
   task body Rest is separate;
end Lib;
