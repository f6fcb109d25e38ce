with Swap, Nobody, Late;
procedure User is
   procedure Int_Swap is new Swap (Integer);
begin
   null;
end User;
