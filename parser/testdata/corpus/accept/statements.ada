-- Every statement: assignments, calls, if, case, loops, blocks, exits, gotos and labels,
-- returns, raises, null and code statements.
with Machine_Code;
procedure Statements (N : in Integer; Result : out Integer) is
   type Index is range 1 .. 10;
   A : array (Index) of Integer := (others => 0);
   Total : Integer := 0;
   Done : Boolean := False;
   Failure : exception;

   function Twice (X : Integer) return Integer is
   begin
      return 2 * X;
   end Twice;

   procedure Emit is
      use Machine_Code;
   begin
      Instruction'(Code => 16#90#);
   end Emit;
begin
   Total := Twice (N) + A (1);
   Emit;
   if N > 0 then
      Total := 1;
   elsif N < 0 then
      Total := -1;
   elsif N = 0 then
      null;
   else
      Total := 0;
   end if;

   case N is
      when 0 =>
         null;
      when 1 | 2 | 3 =>
         Total := Total + 1;
      when 4 .. 6 =>
         Total := Total + 2;
      when Integer'First .. -1 =>
         Total := 0;
      when others =>
         Total := Total * 2;
   end case;

   for I in Index loop
      A (I) := Integer (I);
   end loop;

   for I in reverse Index range 2 .. 5 loop
      A (I) := A (I - 1);
   end loop;

   for J in reverse 1 .. N loop
      exit when J = 3;
   end loop;

   Outer :
   for I in A'Range loop
      Inner :
      while not Done loop
         Total := Total + A (I);
         exit Outer when Total > 100;
         exit Inner;
      end loop Inner;
   end loop Outer;

   loop
      Total := Total - 1;
      exit when Total <= 0;
   end loop;

   Named_Loop : loop
      exit Named_Loop;
   end loop Named_Loop;

   declare
      Local : Integer := Total;
   begin
      Total := Local + 1;
   exception
      when Constraint_Error | Numeric_Error =>
         Total := 0;
      when Failure =>
         raise;
      when others =>
         raise Program_Error;
   end;

   Block :
   declare
      procedure Inner_Proc is
      begin
         null;
      end Inner_Proc;
   begin
      Inner_Proc;
   end Block;

   begin
      null;
   end;

   <<Again>>
   Total := Total + 1;
   if Total < 5 then
      goto Again;
   end if;

   <<First>> <<Second>> null;

   Result := Total;
   return;
exception
   when Failure =>
      Result := 0;
end Statements;
