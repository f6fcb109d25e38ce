with Text_IO;
package Names is
   Value : Integer;
   Alias : Integer renames Value;
   Failure : exception;
   Bad : exception renames Failure;
   package IO renames Text_IO;
   procedure Show (X : Integer);
   procedure Display (X : Integer) renames Show;
   function Twice (X : Integer) return Integer;
   function Double (X : Integer) return Integer renames Twice;
end Names;
