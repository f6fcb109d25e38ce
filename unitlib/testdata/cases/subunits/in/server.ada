separate (Parent)
task body Server is
begin
   accept Ping;
end Server;
