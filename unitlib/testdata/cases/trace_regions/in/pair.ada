with Text_IO;
package Pair is
   procedure First;
end Pair;

package body Pair is
   procedure First is
      procedure Local is
      begin
         null;
      end Local;
   begin
      Local;
   end First;
end Pair;
