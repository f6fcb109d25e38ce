generic procedure GEN;
procedure GEN is begin null; end GEN;
with GEN;
procedure LIB is new GEN;
procedure LIB is begin null; end LIB;
