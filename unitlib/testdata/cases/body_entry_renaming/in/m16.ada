procedure M16 is
  task TEMPLATE is entry HERE; end TEMPLATE;
  task body TEMPLATE is begin accept HERE; end TEMPLATE;
begin
  THREE: declare procedure INNER renames TEMPLATE.HERE; begin INNER; end THREE;
  FOUR: declare
      task INNER is entry HERE; end INNER;
      task body INNER is begin accept HERE; end INNER;
    begin null; end FOUR;
end M16;
