procedure M14 is
begin
  declare procedure Q; procedure INNER renames Q; procedure Q is begin null; end Q;
  begin INNER; end;
  declare task INNER is entry HERE; end INNER;
    task body INNER is begin accept HERE; end INNER;
  begin null; end;
end M14;
