package Lib is
   procedure Work;
   task Rest;
end Lib;
