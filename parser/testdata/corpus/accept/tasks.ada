-- Tasks: task types and single tasks, entries and entry families, accept statements,
-- selective waits in all their forms, conditional and timed entry calls, delay and abort.
package Tasking is
   task type Buffer is
      entry Put (X : in Integer);
      entry Get (X : out Integer);
      entry Reset;
   end Buffer;

   task Controller is
      entry Start;
      entry Signal (1 .. 4) (Level : Natural);
      entry Request (Boolean);
      entry Stop;
      for Stop use at 16#40#;
   end Controller;

   task Idle;

   task type Worker;

   type Worker_Ref is access Worker;
   Pool : array (1 .. 3) of Worker;
end Tasking;

package body Tasking is
   task body Buffer is
      Value : Integer := 0;
      Full : Boolean := False;
   begin
      loop
         select
            when not Full =>
               accept Put (X : in Integer) do
                  Value := X;
               end Put;
               Full := True;
         or
            when Full =>
               accept Get (X : out Integer) do
                  X := Value;
               end Get;
               Full := False;
         or
            accept Reset;
         or
            delay 10.0;
            Value := 0;
         or
            terminate;
         end select;
      end loop;
   end Buffer;

   task body Controller is
      Running : Boolean := False;
   begin
      accept Start do
         Running := True;
      end Start;
      while Running loop
         select
            accept Signal (1) (Level : Natural) do
               null;
            end Signal;
         or
            accept Signal (2) (Level : Natural);
         or
            accept Request (True);
         or
            accept Stop do
               Running := False;
            end Stop;
         else
            delay 0.5;
         end select;
      end loop;
      accept Request (False) do
         null;
      end Request;
   end Controller;

   task body Idle is
   begin
      delay 1.0;
   end Idle;

   task body Worker is
      B : Buffer;
      V : Integer;
   begin
      select
         B.Put (1);
      else
         null;
      end select;
      select
         B.Get (V);
         V := V + 1;
      or
         delay 2.0;
         V := 0;
      end select;
      select
         Controller.Signal (3) (Level => V);
      or
         delay Duration (V);
      end select;
      B.Reset;
      Controller.Signal (4) (V);
      abort Idle;
      abort Pool (1), Pool (2);
   end Worker;
end Tasking;
