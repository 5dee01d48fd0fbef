-- Attribute records of the sample objects (run after the objects exist; KARTIXID by identifier).
UPDATE LINFOS SET Name = 'Davert' WHERE KARTIXID = (SELECT KARTIXID FROM OBJ_MASTER WHERE kennung = 'NSG-MS-001');
UPDATE LINFOS SET Name = 'Hohe Ward', Bemerkung = 'Feuchtwiesen mit Kleingewässern' WHERE KARTIXID = (SELECT KARTIXID FROM OBJ_MASTER WHERE kennung = 'NSG-MS-002');
INSERT INTO BTypHTyp (FKEY, KARTIXID, Biotoptyp, Oekotyp, Erhaltungszustand, ist_P62_typ)
  SELECT l.PKEY, o.KARTIXID, v.bt, v.ot, v.ez, v.p62 FROM OBJ_MASTER o JOIN LINFOS l ON l.KARTIXID = o.KARTIXID
  JOIN (SELECT 'BT-4011-0001' AS k, 1001 AS bt, 2001 AS ot, 3001 AS ez, 'WAHR' AS p62
        UNION ALL SELECT 'BT-4011-0002', 1002, 2002, 3002, 'FALSCH'
        UNION ALL SELECT 'BT-4011-0003', 1003, 2003, 3003, 'FALSCH'
        UNION ALL SELECT 'BT-4011-0004', 1004, 2002, 3002, 'WAHR'
        UNION ALL SELECT 'BT-4011-0005', 1001, 2001, 3003, 'FALSCH') v ON v.k = o.kennung;
INSERT INTO bewertg (FKEY, KARTIXID, bewertg)
  SELECT l.PKEY, o.KARTIXID, v.b FROM OBJ_MASTER o JOIN LINFOS l ON l.KARTIXID = o.KARTIXID
  JOIN (SELECT 'VB-4011-0001' AS k, 4001 AS b UNION ALL SELECT 'VB-4011-0002', 4003) v ON v.k = o.kennung;
INSERT INTO Pflanzenliste (FKEY, KARTIXID, Art, Status)
  SELECT l.PKEY, o.KARTIXID, 'Arnica montana', 'e' FROM OBJ_MASTER o JOIN LINFOS l ON l.KARTIXID = o.KARTIXID
  WHERE o.kennung = 'PFL-001';

-- Every LINFOS record holds its object's identifier.
UPDATE LINFOS SET KENNUNG = (SELECT kennung FROM OBJ_MASTER o WHERE o.KARTIXID = LINFOS.KARTIXID);

-- Eco-account Emsaue: the whole area OKO-GF-001 holds the eco-account record
-- (OEK with its children); its partial areas OKO-TF-001 and -002 hold what
-- aggregation carries up. OKO-TF-003 has only its LINFOS record.
CREATE TEMP VIEW oko AS SELECT o.kennung AS k, o.KARTIXID AS id, l.PKEY AS linfos
  FROM OBJ_MASTER o JOIN LINFOS l ON l.KARTIXID = o.KARTIXID WHERE o.OKL_ID IN (10000000, 10000001);
UPDATE LINFOS SET OBJBESCHR = 'Ökokonto Emsaue, Grünlandextensivierung', FLAECHE = 800000
  WHERE KARTIXID = (SELECT id FROM oko WHERE k = 'OKO-GF-001');
UPDATE LINFOS SET OBJBESCHR = 'Teilfläche Nord-West', FLAECHE = 90000 WHERE KARTIXID = (SELECT id FROM oko WHERE k = 'OKO-TF-001');
UPDATE LINFOS SET OBJBESCHR = 'Teilfläche Nord-Ost', FLAECHE = 120000 WHERE KARTIXID = (SELECT id FROM oko WHERE k = 'OKO-TF-002');
UPDATE LINFOS SET OBJBESCHR = 'Teilfläche Süd', FLAECHE = 200000 WHERE KARTIXID = (SELECT id FROM oko WHERE k = 'OKO-TF-003');
INSERT INTO LINFOS2 (FKEY, KARTIXID, Name, OffFlaech) SELECT linfos, id, 'Ökokonto Emsaue', 812345.5 FROM oko WHERE k = 'OKO-GF-001';

INSERT INTO OEK (FKEY, KARTIXID, Traeger, Rest, Bescheid, DatBescheid, GesVol, freig, freigProz, MassnErst, MassnDauer, MassnLaufz, Neubilanz)
  SELECT linfos, id, 14001, 2000, 'AZ 70.1-2019/17', '14.05.2019', 8000, 3000, 38, 2019, 25, 30, 15002 FROM oko WHERE k = 'OKO-GF-001';
INSERT INTO OEKAenderungen (FKEY, KARTIXID, Antrag, Bescheid, DatAntrag, DatBescheid, freigegeben)
  SELECT last_insert_rowid(), id, 'Erweiterung Blänke', 'AZ 70.1-2021/03', '01.02.2021', '15.03.2021', 1000 FROM oko WHERE k = 'OKO-GF-001';
INSERT INTO OEKAbnahme (FKEY, KARTIXID, Datum, MitMaengel, Freig, FreigProz)
  SELECT (SELECT PKEY FROM OEK WHERE KARTIXID = id), id, '30.09.2020', 'Falsch', 3000, 38 FROM oko WHERE k = 'OKO-GF-001';
INSERT INTO OEKNeubilanz (FKEY, KARTIXID, Datum, Wert)
  SELECT (SELECT PKEY FROM OEK WHERE KARTIXID = id), id, '01.06.2022', 7800 FROM oko WHERE k = 'OKO-GF-001';
INSERT INTO OEKVerwendung (FKEY, KARTIXID, Verwend, Vormerkung, abgebucht, Datum, Art)
  SELECT (SELECT PKEY FROM OEK WHERE KARTIXID = id), id, 'B-Plan 112 Gievenbeck', 'V-2020-08', 1500, '02.11.2020', 'Bauleitplanung' FROM oko WHERE k = 'OKO-GF-001';

INSERT INTO OEK_TF (FKEY, KARTIXID, IDNummer) SELECT linfos, id, 1 FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO OEK_TF (FKEY, KARTIXID, IDNummer) SELECT linfos, id, 2 FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO OEK_TF (FKEY, KARTIXID, IDNummer) SELECT linfos, id, 3 FROM oko WHERE k = 'OKO-TF-003';
INSERT INTO Naturraum (FKEY, KARTIXID, Naturraum, Natraoei) SELECT linfos, id, 5001, 6001 FROM oko WHERE k IN ('OKO-TF-001', 'OKO-TF-002');

-- Both partial areas lie in Kreis Münster, Gemeinde Münster: aggregation merges them.
INSERT INTO Kreise (FKEY, KARTIXID, KREIS) SELECT linfos, id, 7001 FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO Gemeinde (FKEY, KARTIXID, Gemeinde) SELECT last_insert_rowid(), id, 8001 FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO Gemarkung (FKEY, KARTIXID, Gemarkung) SELECT last_insert_rowid(), id, 9001 FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO Flurstueck (FKEY, KARTIXID, Flur, Flurstueck, vollst, schnitt, nachweis)
  SELECT last_insert_rowid(), id, '12', '104/3', 'Wahr', '12,5', 'Falsch' FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO Kreise (FKEY, KARTIXID, KREIS) SELECT linfos, id, 7001 FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO Gemeinde (FKEY, KARTIXID, Gemeinde) SELECT last_insert_rowid(), id, 8001 FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO Gemarkung (FKEY, KARTIXID, Gemarkung) SELECT last_insert_rowid(), id, 9002 FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO Flurstueck (FKEY, KARTIXID, Flur, Flurstueck, vollst, schnitt, nachweis)
  SELECT last_insert_rowid(), id, '3', '27', 'Falsch', '4,25', 'Wahr' FROM oko WHERE k = 'OKO-TF-002';

INSERT INTO SchGeb (FKEY, KARTIXID, Name, Flaeche) SELECT linfos, id, 'LSG Emsaue', '8,5' FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO SchGeb (FKEY, KARTIXID, Name, Flaeche) SELECT linfos, id, 'LSG Emsaue', '11,75' FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO BTypHTyp (FKEY, KARTIXID, Biotoptyp) SELECT linfos, id, 1001 FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO OEKZielBTyp (FKEY, KARTIXID, BTyp, Bemerkung) SELECT last_insert_rowid(), id, 1004, 'Hecke am Nordrand' FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO OEKMassn (FKEY, KARTIXID, Massnahme) SELECT last_insert_rowid(), id, 10003 FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO BTypHTyp (FKEY, KARTIXID, Biotoptyp) SELECT linfos, id, 1001 FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO OEKZielBTyp (FKEY, KARTIXID, BTyp, Bemerkung) SELECT last_insert_rowid(), id, 1003, 'Blänke' FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO OEKMassn (FKEY, KARTIXID, Massnahme) SELECT last_insert_rowid(), id, 10002 FROM oko WHERE k = 'OKO-TF-002';
INSERT INTO Entwicklungsziele (FKEY, KARTIXID, Typ, Art, Bemerkung) SELECT linfos, id, 11001, 12001, 'Feuchtgrünland' FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO OEKTFAbnahme (FKEY, KARTIXID, Datum, Typ, Maengel, zusMassn) SELECT linfos, id, '30.09.2020', 13001, 'Falsch', 'Wahr' FROM oko WHERE k = 'OKO-TF-001';
INSERT INTO OEKTFAbnahme (FKEY, KARTIXID, Datum, Typ, Maengel, zusMassn) SELECT linfos, id, '12.10.2021', 13002, 'Wahr', 'unbekannt' FROM oko WHERE k = 'OKO-TF-002';
DROP VIEW oko;

-- JobBridge's mapped values on a biotope area's LINFOS record.
UPDATE LINFOS SET Kartiert = 'WAHR', Kartierdatum = '14.05.2019', Schutzstatus = 16001
  WHERE KARTIXID = (SELECT KARTIXID FROM OBJ_MASTER WHERE kennung = 'BT-4011-0001');
