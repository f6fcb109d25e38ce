with Shared, Missing_Part, text_io;
procedure Tool_With_A_Long_Name is
begin
   null;
end Tool_With_A_Long_Name;
