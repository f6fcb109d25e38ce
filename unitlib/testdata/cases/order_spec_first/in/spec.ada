procedure Solo (N : Integer);
