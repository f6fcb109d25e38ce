package Util is
   procedure Log (Message : String);
   procedure Log (Code : Integer);
   function Square (X : Integer) return Integer;
   function Log return Integer;
   Limit : Integer := 10;
end Util;

package body Util is
   procedure Log (Message : String) is
   begin
      null;
   end Log;
   procedure Log (Code : Integer) is
   begin
      Log ("code");
   end Log;
   function Square (X : Integer) return Integer is
   begin
      return X * X;
   end Square;
   function Log return Integer is
   begin
      return 0;
   end Log;
end Util;
