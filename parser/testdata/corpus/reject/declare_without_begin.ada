-- A block needs BEGIN after its declarative part.
procedure Declare_Without_Begin is
begin
   declare
      X : Integer;
   end;
end Declare_Without_Begin;
