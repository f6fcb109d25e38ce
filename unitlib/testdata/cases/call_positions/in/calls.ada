procedure CALLS is
  task T is entry E; entry F (X : INTEGER); end T;
  task body T is
  begin
    loop
      select accept E; or accept F (X : INTEGER); or terminate; end select;
    end loop;
  end T;
  procedure P (N : INTEGER) is begin null; end P;
begin
  select T.E; else P (2); end select;
  select T.F (1); else P (3); end select;
  select T.E; or delay 1.0; P (4); end select;
  select T.F (5); or delay 2.0; end select;
end CALLS;
