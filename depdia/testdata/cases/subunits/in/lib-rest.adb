separate (LIB)
task body Rest is
begin
   null;
end Rest;
