with App, Calendar;
procedure Other is
   T : Calendar.Time := Calendar.Clock;
begin
   App;
end Other;
