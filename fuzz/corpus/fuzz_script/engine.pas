procedure RowBefore(Sender: TfrxComponent);
begin
  while Engine.FreeSpace > 200 do Engine.ShowBand(MasterData1);
  Report.Variables['V1'] := Engine.PageNo;
end;
begin end.
