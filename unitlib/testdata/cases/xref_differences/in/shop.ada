with Text_IO;
package Shop is
   procedure Sell (Count : Integer);
   procedure Sell (Name : String);
   function Stock return Integer;
   procedure Report (Count : Integer) renames Sell;
   task Clerk is
      entry Serve (1 .. 3) (Amount : Integer);
      entry Close;
   end Clerk;
end Shop;

package body Shop is
   Level : Integer := Stock;
   procedure Sell (Count : Integer) is
      use Text_IO;
   begin
      Put_Line ("sold");
      Sell ("item");
   end Sell;
   procedure Sell (Name : String) is
   begin
      Level := Level - 1;
   end Sell;
   function Stock return Integer is
   begin
      return Level;
   end Stock;
   task body Clerk is
   begin
      loop
         select
            when Stock > 0 =>
               accept Serve (1) (Amount : Integer) do
                  Sell (Amount);
               end Serve;
         or
            accept Close;
            exit;
         end select;
      end loop;
   end Clerk;
end Shop;

with Shop;
procedure Customer is
begin
   Shop.Report (2);
   Shop.Clerk.Serve (1) (5);
   Shop.Clerk.Close;
end Customer;
