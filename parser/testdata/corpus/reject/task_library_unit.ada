-- A task declaration is no compilation unit.
task Task_Library_Unit is
   entry E;
end Task_Library_Unit;
