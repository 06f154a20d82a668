var Count: Integer; Names: String;
procedure MemoBefore(Sender: TfrxComponent);
begin
  Inc(Count);
  Names := Names + <DS."Name"> + ',';
  if Count mod 2 = 0 then Memo1.Font.Color := clRed else Memo1.Text := IntToStr(Count) + ' [DS."Qty"]';
end;
procedure RowBefore(Sender: TfrxComponent);
begin
  MasterData1.Visible := Length(<DS."Name">) > 0;
end;
begin
  Count := 0;
end.
