function "/" (A, B : Boolean) return Boolean;
