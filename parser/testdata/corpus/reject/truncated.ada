-- A file cut off in the middle of a unit.
package Truncated is
   X : Integer :=
