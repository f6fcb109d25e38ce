procedure Early is
begin
   null;
end Early;
