procedure LATE;
