var s: string; i: integer;
begin
  while true do s := FormatFloat('0.00', 1.5);
end.