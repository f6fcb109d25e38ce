procedure ORDER is
begin
  declare G : INTEGER := 0; begin null; end;
  declare
    generic procedure G;
    procedure G is begin null; end G;
  begin null; end;
  declare
    procedure G;
    procedure G is begin null; end G;
  begin G; end;
  declare
    task type G is entry E; end G;
    task body G is begin accept E; end G;
  begin null; end;
  declare GP : INTEGER := 0; begin null; end;
  declare
    generic package GP is end GP;
    package body GP is end GP;
  begin null; end;
end ORDER;
