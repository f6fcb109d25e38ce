package Counter is
   Count : Natural := 0;
   procedure Step (By : in Positive);
end Counter;
