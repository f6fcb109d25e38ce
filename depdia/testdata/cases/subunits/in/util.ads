package Util is
   X : Integer;
end Util;
