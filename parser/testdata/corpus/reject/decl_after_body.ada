-- An object declaration after a body in a declarative part.
procedure Decl_After_Body is
   procedure Inner is begin null; end Inner;
   X : Integer;
begin
   null;
end Decl_After_Body;
