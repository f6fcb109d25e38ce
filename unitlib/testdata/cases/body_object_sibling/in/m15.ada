procedure M15 is
begin
  declare P : INTEGER := 0; begin null; end;
  declare
    package P is procedure R; end P;
    package body P is procedure R is begin null; end R; end P;
  begin P.R; end;
  declare PK : INTEGER := 1; begin null; end;
  declare
    package PK is end PK;
    package body PK is separate;
  begin null; end;
end M15;
