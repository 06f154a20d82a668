#!/bin/sh
# Builds the demo base folder DIR of Zemvora: an SQLite database of a small
# field-service business (schedule entries, tasks, mechanics, address book,
# company information, settings), Zemvora.ini with its table list, the alias
# registry Aliases.ini (alias ZemvDemo), ResourceTbl.txt and the Reports tree.
# Idempotent: every generated file is rebuilt from scratch on each run; report
# files already in DIR/Reports are left alone. Needs sh and sqlite3 only.
# usage: demo/make_demo.sh DIR
set -eu
dir=${1:?usage: make_demo.sh DIR}
command -v sqlite3 >/dev/null 2>&1 || { echo "make_demo.sh: needs the sqlite3 command" >&2; exit 1; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
db="$dir/zemvdemo.db"
tmp="$dir/.zemvdemo.db.tmp"
rm -f "$tmp"

sqlite3 "$tmp" >/dev/null <<'SQL'
PRAGMA journal_mode=OFF;
PRAGMA synchronous=OFF;
BEGIN;
CREATE TABLE Mechanic (MechID INTEGER PRIMARY KEY, Name VARCHAR(30), Phone VARCHAR(20),
  EMail VARCHAR(60), Skill VARCHAR(20), Hired DATE);
CREATE TABLE AddrBook (AddrID INTEGER PRIMARY KEY, Name VARCHAR(40), Contact VARCHAR(30), EMail VARCHAR(60),
  Address VARCHAR(60), City VARCHAR(30), Zip VARCHAR(10), Phone VARCHAR(20));
CREATE TABLE Sched (ItemID INTEGER PRIMARY KEY, Date DATE, Start DATETIME, Status VARCHAR(12),
  CustID INTEGER, Customer VARCHAR(40), MechID SMALLINT, Hours REAL, Notes TEXT);
CREATE TABLE Task (TaskID INTEGER PRIMARY KEY, SchedID INTEGER, LineNo SMALLINT,
  Descr VARCHAR(60), Qty INTEGER, Price REAL);
CREATE TABLE CompanyInfo (Name VARCHAR(60), Address VARCHAR(80), City VARCHAR(40), Phone VARCHAR(20),
  EMail VARCHAR(60), Logo VARCHAR(80));
CREATE TABLE Misc (Name VARCHAR(30), Value VARCHAR(60));

INSERT INTO CompanyInfo VALUES ('Northwind Field Service', '12 Harbour Road', 'Springfield, OR 97477',
  '(541) 555-0100', 'dispatch@northwind-service.example', 'CompanyLogo.jpg');
INSERT INTO Misc VALUES ('Region', 'Lane County');
INSERT INTO Misc VALUES ('LaborRate', '68.00');
INSERT INTO Misc VALUES ('TaxRate', '0.0');
INSERT INTO Misc VALUES ('Dispatcher', 'Karen Whitfield');
INSERT INTO Misc VALUES ('WorkdayStart', '07:00');
INSERT INTO Misc VALUES ('WorkdayEnd', '17:30');

CREATE TEMP TABLE FirstNames (n INTEGER PRIMARY KEY, v TEXT);
INSERT INTO FirstNames (v) VALUES ('James'),('Maria'),('Robert'),('Linda'),('Michael'),('Patricia'),('David'),
  ('Jennifer'),('Carlos'),('Susan'),('Daniel'),('Aisha'),('Thomas'),('Mei'),('Andrew'),('Olga');
CREATE TEMP TABLE LastNames (n INTEGER PRIMARY KEY, v TEXT);
INSERT INTO LastNames (v) VALUES ('Garcia'),('Johnson'),('Nguyen'),('O''Brien'),('Schmidt'),('Patel'),('Kowalski'),
  ('Reyes'),('Thompson'),('Lindqvist'),('Okafor'),('Murphy'),('Tanaka'),('Fischer'),('Morales'),('Hughes');
CREATE TEMP TABLE Skills (n INTEGER PRIMARY KEY, v TEXT);
INSERT INTO Skills (v) VALUES ('HVAC'),('Refrigeration'),('Electrical'),('Plumbing'),('Boilers'),('Controls');
CREATE TEMP TABLE Businesses (n INTEGER PRIMARY KEY, v TEXT);
INSERT INTO Businesses (v) VALUES ('Harbour Bakery'),('Maple Street Clinic'),('Riverside Dental'),
  ('Northgate Library'),('Cedar Hill School'),('Blue Heron Hotel'),('Pine Valley Market'),('Summit Fitness'),
  ('Oak & Ember Grill'),('Willow Creek Vet'),('Lakeside Laundry'),('Granite Print Shop'),('Sunrise Daycare'),
  ('Copper Kettle Cafe'),('Evergreen Pharmacy'),('Bridgeport Storage'),('Falcon Auto Body'),('Juniper Florist'),
  ('Mill Race Brewery'),('Stonebridge Church'),('Westside Cinema'),('Hilltop Bowling'),('Meadow Farms Dairy'),
  ('Quayside Seafood'),('Ridgeline Offices'),('Trillium Bookshop'),('Fox Hollow Inn'),('Ironwood Gym'),
  ('Lantern Theatre'),('Orchard Senior Living'),('Beacon Hardware'),('Cascade Ice Rink'),('Driftwood Motel'),
  ('Elm Street Deli'),('Garnet Jewelers'),('Heritage Museum'),('Ivy Lane Salon'),('Kestrel Dance Studio'),
  ('Larkspur Nursery'),('Marina Yacht Club'),('Nettle Tea House'),('Osprey Kayak Rental'),('Poplar Music'),
  ('Quarry Climbing Hall'),('Redwood Pizza'),('Sage Health Foods'),('Tamarack Lodge'),('Union Station Bar'),
  ('Valley Tire Center'),('Wheatfield Bakery Outlet'),('Yarrow Yoga'),('Zephyr Cycles'),('Alder Pediatrics'),
  ('Birch Office Supply'),('Chestnut Animal Shelter'),('Dogwood Chapel'),('Eastgate Pool'),('Fir Ridge Cabins'),
  ('Glacier Cold Storage'),('Hawthorn Optometry');
CREATE TEMP TABLE Streets (n INTEGER PRIMARY KEY, v TEXT);
INSERT INTO Streets (v) VALUES ('Main Street'),('Harbour Road'),('Maple Avenue'),('River Drive'),('Oak Lane'),
  ('Mill Street'),('Highland Road'),('Cedar Court'),('Station Way'),('Church Street'),('Lake Boulevard'),('Park Row');
CREATE TEMP TABLE Cities (n INTEGER PRIMARY KEY, v TEXT, zip TEXT);
INSERT INTO Cities (v, zip) VALUES ('Springfield','97477'),('Eugene','97401'),('Cottage Grove','97424'),
  ('Creswell','97426'),('Veneta','97487'),('Junction City','97448');
CREATE TEMP TABLE Jobs (n INTEGER PRIMARY KEY, v TEXT, price REAL);
INSERT INTO Jobs (v, price) VALUES ('Inspect unit',45),('Replace air filter',12.5),('Clean condenser coils',35),
  ('Check refrigerant charge',40),('Refill refrigerant',18.75),('Replace capacitor',28),('Tighten fan belts',8),
  ('Test run and report',30),('Replace thermostat',95),('Flush drain line',22),('Calibrate controls',55),
  ('Replace igniter',64),('Descale boiler',120),('Check gas pressure',25),('Lubricate motor bearings',15);
CREATE TEMP TABLE Notes (n INTEGER PRIMARY KEY, v TEXT);
INSERT INTO Notes (v) VALUES ('Annual maintenance visit'),('Customer reports noisy fan'),
  ('Unit not cooling, call ahead'),('Key at front desk'),('Second visit: parts arrived'),
  ('Warranty repair, bring form W-12'),(NULL),('Rooftop unit, ladder needed'),('Ask for the facilities manager'),
  ('Follow-up on last week''s leak'),('After-hours access: code 4471'),(NULL);

INSERT INTO Mechanic (MechID, Name, Phone, EMail, Skill, Hired)
SELECT m.i,
  (SELECT v FROM FirstNames WHERE n = 1 + (m.i * 5) % 16) || ' ' || (SELECT v FROM LastNames WHERE n = 1 + (m.i * 7) % 16),
  '(541) 555-' || printf('%04d', 1200 + m.i * 37),
  lower((SELECT v FROM FirstNames WHERE n = 1 + (m.i * 5) % 16)) || '.' ||
    lower(replace((SELECT v FROM LastNames WHERE n = 1 + (m.i * 7) % 16), '''', '')) || '@northwind-service.example',
  (SELECT v FROM Skills WHERE n = 1 + m.i % 6),
  date('2015-03-01', '+' || (m.i * 211) || ' days')
FROM (WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 12) SELECT i FROM k) m;

INSERT INTO AddrBook (AddrID, Name, Contact, EMail, Address, City, Zip, Phone)
SELECT b.n, b.v,
  (SELECT v FROM FirstNames WHERE n = 1 + (b.n * 3) % 16) || ' ' || (SELECT v FROM LastNames WHERE n = 1 + (b.n * 11) % 16),
  'office' || b.n || '@' || lower(replace(replace(replace(replace(b.v, ' ', ''), '&', 'and'), '''', ''), '.', '')) || '.example',
  (10 + (b.n * 37) % 890) || ' ' || (SELECT v FROM Streets WHERE n = 1 + (b.n * 5) % 12),
  (SELECT v FROM Cities WHERE n = 1 + (b.n * 7) % 6),
  (SELECT zip FROM Cities WHERE n = 1 + (b.n * 7) % 6),
  '(541) 555-' || printf('%04d', 3000 + b.n * 53)
FROM Businesses b;

-- 320 visits, 2026-01-05 onwards, about four a working day
INSERT INTO Sched (ItemID, Date, Start, Status, CustID, Customer, MechID, Hours, Notes)
SELECT s.i, s.d,
  s.d || ' ' || printf('%02d:%02d:00', 7 + (s.i * 3) % 9, ((s.i * 17) % 4) * 15),
  CASE WHEN s.d < '2026-03-16' THEN (CASE WHEN s.i % 23 = 0 THEN 'Cancelled' ELSE 'Completed' END)
       WHEN s.d < '2026-03-23' THEN (CASE s.i % 4 WHEN 0 THEN 'In Progress' WHEN 1 THEN 'Completed' ELSE 'Scheduled' END)
       ELSE (CASE WHEN s.i % 17 = 0 THEN 'Cancelled' WHEN s.i % 5 = 0 THEN 'Open' ELSE 'Scheduled' END) END,
  1 + (s.i * 13) % 60,
  (SELECT v FROM Businesses WHERE n = 1 + (s.i * 13) % 60),
  1 + (s.i * 5) % 12,
  0.5 * (1 + (s.i * 7) % 8),
  (SELECT v FROM Notes WHERE n = 1 + (s.i * 5) % 12)
FROM (WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 320)
      SELECT i, date('2026-01-05', '+' || ((i - 1) / 4 + 2 * ((i - 1) / 20)) || ' days') AS d FROM k) s;

-- one to five tasks per visit
INSERT INTO Task (SchedID, LineNo, Descr, Qty, Price)
SELECT s.ItemID, l.n,
  (SELECT v FROM Jobs WHERE n = 1 + (s.ItemID * 3 + l.n * 4) % 15),
  1 + (s.ItemID + l.n) % 3 * ((s.ItemID * 3 + l.n * 4) % 15 IN (1, 4, 6)),
  (SELECT price FROM Jobs WHERE n = 1 + (s.ItemID * 3 + l.n * 4) % 15)
FROM Sched s JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) l
  ON l.n <= 1 + (s.ItemID * 7) % 5
ORDER BY s.ItemID, l.n;
CREATE INDEX IX_Task_Sched ON Task(SchedID);
CREATE INDEX IX_Sched_Date ON Sched(Date);
COMMIT;
SQL
mv -f "$tmp" "$db"

# The table list: table name = key fields.
cat > "$dir/Zemvora.ini" <<'INI'
[Tables]
Sched=ItemID
Task=TaskID
Mechanic=MechID
AddrBook=AddrID
CompanyInfo=
Misc=
INI

# The alias registry (DESIGN.md section 1).
cat > "$dir/Aliases.ini" <<INI
[ZemvDemo]
Driver=sqlite
Database=$db
INI

# Message texts: identifier, tab, number, tab, text (at most 40 characters).
tab=$(printf '\t')
cat > "$dir/ResourceTbl.txt" <<TXT
MSG_SAVED${tab}12${tab}Saved.
MSG_DELETED${tab}13${tab}Report deleted.
MSG_NOTFOUND${tab}20${tab}Report not found.
MSG_NOROWS${tab}21${tab}No rows match the search.
MSG_PRINTING${tab}30${tab}Printing...
MSG_PRINTED${tab}31${tab}Report sent to the printer.
MSG_EXPORTED${tab}40${tab}Export finished.
MSG_MAILQUEUED${tab}50${tab}E-mail queued for sending.
MSG_NOMAILADDR${tab}51${tab}No e-mail address for this customer.
MSG_CONFIRMDEL${tab}60${tab}Delete the selected report?
MSG_DRILLDOWN${tab}70${tab}Opening the selected record...
MSG_SEARCHING${tab}80${tab}Searching, please wait...
TXT

mkdir -p "$dir/Reports/Sched" "$dir/Reports/Mechanics" "$dir/Reports/Customers" "$dir/Reports/Tasks"
# The demo reports (definitions and layouts); a report already in the folder,
# perhaps changed by the user, is kept.
cp -R -n "$(dirname "$0")/reports/." "$dir/Reports/"
echo "$dir"
