-- A renaming as a library unit is Ada 95; Ada 83 library units are subprogram, package and
-- generic declarations, instantiations and subprogram bodies.
package Renamed_Library_Unit renames Text_IO;
