-- A generic formal part must be followed by a unit.
generic
   type T is private;
