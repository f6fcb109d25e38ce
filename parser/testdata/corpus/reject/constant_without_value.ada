-- A constant needs a type or a value.
package Constant_Without_Value is
   C : constant;
end Constant_Without_Value;
