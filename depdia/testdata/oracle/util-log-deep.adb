with Store;
separate (Util.Log)
procedure Deep is
begin
   Store.Int_Stack.Push (1);
end Deep;
