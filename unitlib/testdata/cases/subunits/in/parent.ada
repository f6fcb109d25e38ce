package Parent is
   procedure Work;
   task Server is
      entry Ping;
   end Server;
end Parent;

package body Parent is
   package Helpers is
      procedure Help;
   end Helpers;
   package body Helpers is separate;
   procedure Work is separate;
   task body Server is separate;
end Parent;
