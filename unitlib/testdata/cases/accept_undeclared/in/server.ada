procedure Server is
   task T is
      entry Known;
   end T;
   task body T is
   begin
      accept Known;
      accept Unknown;
   end T;
begin
   null;
end Server;
