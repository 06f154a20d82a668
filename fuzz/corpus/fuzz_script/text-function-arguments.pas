const Limit = 5;
var a: array[1..5] of Integer; i, s: Integer; L: TStringList; t: String;
function Fact(n: Integer): Integer;
begin
  if n <= 0 then Result := 1 else Result := n * Fact(n - 1);
end;
begin
  for i := 1 to Limit do a[i] := Fact(i);
  i := 0;
  while i < Limit do begin Inc(i); if i = 2 then continue; s := s + a[i]; end;
  repeat Dec(i) until i <= 0;
  case s of 0..10: t := 'few'; 11: t := 'x' else t := 'many'; end;
  try s := s div i; except on E: Exception do t := E.Message; end;
  L := TStringList.Create;
  with L do begin Add(t); Add('b'#13#10'c'); Sorted := True; end;
  Set('V0', L.Count);
  if ('q' in ['a'..'z']) and not (s > 100) xor True then t := Copy(t, 1, 2) + FormatFloat(s / 3);
end.
