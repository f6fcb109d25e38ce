separate (Lib)
task body Rest is
begin
   null;
end Rest;
