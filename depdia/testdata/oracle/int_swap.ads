with Swap;
procedure Int_Swap is new Swap (Integer);
