-- No pragma inside a formal part.
procedure Pragma_In_Formal_Part (X : Integer; pragma Page; Y : Integer) is
begin
   null;
end Pragma_In_Formal_Part;
