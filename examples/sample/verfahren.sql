-- Application definition of the sample Verfahren (SQLite; Verfahren.mdb).
CREATE TABLE ObjectClass (OKL_ID INTEGER PRIMARY KEY, Shortname TEXT, Longname TEXT, MasterTable INTEGER,
                          Type TEXT DEFAULT 'd', GeoType INTEGER);
CREATE TABLE Tabelle (Tabelle_ID INTEGER PRIMARY KEY, Name TEXT, vater INTEGER DEFAULT 0);
CREATE TABLE attribute (Attribute_ID INTEGER PRIMARY KEY, Name TEXT, Title TEXT, DataType TEXT,
                        Tabelle_ID INTEGER, List_ID INTEGER DEFAULT 0);
CREATE TABLE views (OKL_ID INTEGER, Attribute_ID INTEGER, type TEXT DEFAULT 'd');
CREATE TABLE CodeList (atom_ID INTEGER PRIMARY KEY, List_ID INTEGER, ShortText TEXT, LongText TEXT, sort_id INTEGER);
CREATE TABLE zInfoRun (atom_ID INTEGER, List_ID INTEGER, Name TEXT, strValue TEXT, sort_id INTEGER);

INSERT INTO Tabelle VALUES (1, 'LINFOS', 0), (2, 'BTypHTyp', 1), (3, 'bewertg', 1), (4, 'Objektphotos', 1),
  (5, 'Pflanzenliste', 1), (6, 'LINFOS2', 1), (7, 'OEK_Massnahme', 6);

-- Eco-account: the records of whole and partial areas hang off their LINFOS
-- record. Partial areas hold SchGeb, Entwicklungsziele and OEKTFAbnahme; whole
-- areas receive them as OEKSchutz, OEKEntwicklungsziele and TFAbnahme.
INSERT INTO Tabelle VALUES (10, 'OEK_TF', 1), (11, 'Naturraum', 1), (12, 'Kreise', 1), (13, 'Gemeinde', 12),
  (14, 'Gemarkung', 13), (15, 'Flurstueck', 14), (16, 'OEKSchutz', 1), (17, 'SchGeb', 1),
  (18, 'OEKZielBTyp', 2), (19, 'OEKMassn', 18), (20, 'OEKEntwicklungsziele', 1), (21, 'Entwicklungsziele', 1),
  (22, 'TFAbnahme', 1), (23, 'OEKTFAbnahme', 1), (24, 'OEK', 1), (25, 'OEKAenderungen', 24),
  (26, 'OEKAbnahme', 24), (27, 'OEKNeubilanz', 24), (28, 'OEKVerwendung', 24);

INSERT INTO attribute VALUES
  (101, 'FLAECHE', 'Fläche', 'N', 1, 0), (102, 'UTM_East', 'UTM Rechtswert', 'N', 1, 0),
  (103, 'UTM_North', 'UTM Hochwert', 'N', 1, 0), (104, 'GK_RW', 'GK Rechtswert', 'N', 1, 0),
  (105, 'GK_HW', 'GK Hochwert', 'N', 1, 0), (106, 'FLANZ', 'Anzahl Teilflächen', 'N', 1, 0),
  (107, 'Name', 'Name', 'C', 1, 0), (108, 'Bemerkung', 'Bemerkung', 'M', 1, 0),
  (201, 'Biotoptyp', 'Biotoptyp', 'K', 2, 1), (202, 'Oekotyp', 'Ökotyp', 'K', 2, 2),
  (203, 'Erhaltungszustand', 'Erhaltungszustand', 'K', 2, 3), (204, 'ist_P62_typ', 'Geschützt nach §62', 'L', 2, 0),
  (301, 'bewertg', 'Bewertung', 'K', 3, 4),
  (401, 'PhotoID', 'Foto', 'N', 4, 0), (402, 'Hauptphoto', 'Hauptfoto', 'L', 4, 0),
  (403, 'Beschreibung', 'Beschreibung', 'C', 4, 0),
  (501, 'Art', 'Art', 'C', 5, 0), (502, 'Status', 'Status', 'C', 5, 0),
  (601, 'FLAECHE', 'Fläche', 'N', 6, 0), (602, 'FLANZ', 'Anzahl Teilflächen', 'N', 6, 0),
  (603, 'Freigabe', 'Freigabe in Prozent', 'N', 6, 0), (604, 'Name', 'Name', 'C', 6, 0),
  (701, 'Massnahme', 'Maßnahme', 'C', 7, 0), (702, 'Anteil', 'Anteil', 'N', 7, 0),
  (109, 'KENNUNG', 'Kennung', 'C', 1, 0), (110, 'OBJBESCHR', 'Objektbeschreibung', 'C', 1, 0),
  (605, 'OffFlaech', 'Offizielle Fläche', 'N', 6, 0),
  (1001, 'IDNummer', 'ID-Nummer', 'N', 10, 0), (1002, 'GesFlID', 'Gesamtfläche (Objekt)', 'N', 10, 0),
  (1003, 'GesFlBer', 'Fläche berechnet', 'N', 10, 0), (1004, 'GesFlOff', 'Fläche offiziell', 'N', 10, 0),
  (1005, 'TFKartixID', 'Teilfläche (Objekt)', 'N', 10, 0), (1006, 'ObjBezGesFl', 'Kennung der Gesamtfläche', 'C', 10, 0),
  (1007, 'ObjBeschGesFl', 'Beschreibung der Gesamtfläche', 'C', 10, 0),
  (1101, 'Naturraum', 'Naturraum', 'K', 11, 5), (1102, 'Natraoei', 'Naturraum ÖI', 'K', 11, 6),
  (1201, 'KREIS', 'Kreis', 'K', 12, 7), (1301, 'Gemeinde', 'Gemeinde', 'K', 13, 8),
  (1401, 'Gemarkung', 'Gemarkung', 'K', 14, 9),
  (1501, 'Flur', 'Flur', 'C', 15, 0), (1502, 'Flurstueck', 'Flurstück', 'C', 15, 0),
  (1503, 'vollst', 'vollständig', 'L', 15, 0), (1504, 'schnitt', 'Schnittfläche', 'N', 15, 0),
  (1505, 'nachweis', 'Nachweis', 'L', 15, 0),
  (1601, 'Name', 'Schutzgebiet', 'C', 16, 0), (1602, 'Flaeche', 'Fläche', 'N', 16, 0), (1603, 'TFKen', 'Teilfläche', 'C', 16, 0),
  (1701, 'Name', 'Schutzgebiet', 'C', 17, 0), (1702, 'Flaeche', 'Fläche', 'N', 17, 0),
  (1801, 'BTyp', 'Zielbiotoptyp', 'K', 18, 1), (1802, 'Bemerkung', 'Bemerkung', 'C', 18, 0), (1803, 'TFKen', 'Teilfläche', 'C', 18, 0),
  (1901, 'Massnahme', 'Maßnahme', 'K', 19, 10), (1902, 'TFKen', 'Teilfläche', 'C', 19, 0),
  (2001, 'Typ', 'Zieltyp', 'K', 20, 11), (2002, 'Art', 'Zielart', 'K', 20, 12), (2003, 'Bemerkung', 'Bemerkung', 'C', 20, 0),
  (2004, 'TFKen', 'Teilfläche', 'C', 20, 0),
  (2101, 'Typ', 'Zieltyp', 'K', 21, 11), (2102, 'Art', 'Zielart', 'K', 21, 12), (2103, 'Bemerkung', 'Bemerkung', 'C', 21, 0),
  (2201, 'Datum', 'Datum', 'D', 22, 0), (2202, 'Typ', 'Abnahmeart', 'K', 22, 13), (2203, 'Maengel', 'Mängel', 'L', 22, 0),
  (2204, 'zusMassn', 'Zusätzliche Maßnahmen', 'L', 22, 0), (2205, 'TFKen', 'Teilfläche', 'C', 22, 0),
  (2301, 'Datum', 'Datum', 'D', 23, 0), (2302, 'Typ', 'Abnahmeart', 'K', 23, 13), (2303, 'Maengel', 'Mängel', 'L', 23, 0),
  (2304, 'zusMassn', 'Zusätzliche Maßnahmen', 'L', 23, 0),
  (2401, 'Traeger', 'Träger', 'K', 24, 14), (2402, 'Rest', 'Rest', 'N', 24, 0), (2403, 'Bescheid', 'Bescheid', 'C', 24, 0),
  (2404, 'DatBescheid', 'Datum des Bescheids', 'D', 24, 0), (2405, 'GesVol', 'Gesamtvolumen', 'N', 24, 0),
  (2406, 'freig', 'Freigegeben', 'N', 24, 0), (2407, 'freigProz', 'Freigegeben in Prozent', 'N', 24, 0),
  (2408, 'MassnErst', 'Maßnahme erstellt', 'N', 24, 0), (2409, 'MassnDauer', 'Maßnahmendauer', 'N', 24, 0),
  (2410, 'MassnLaufz', 'Maßnahmenlaufzeit', 'N', 24, 0), (2411, 'Neubilanz', 'Neubilanzierung', 'K', 24, 15),
  (2501, 'Antrag', 'Antrag', 'C', 25, 0), (2502, 'Bescheid', 'Bescheid', 'C', 25, 0),
  (2503, 'DatAntrag', 'Datum des Antrags', 'D', 25, 0), (2504, 'DatBescheid', 'Datum des Bescheids', 'D', 25, 0),
  (2505, 'freigegeben', 'Freigegeben', 'N', 25, 0),
  (2601, 'Datum', 'Datum', 'D', 26, 0), (2602, 'MitMaengel', 'Mit Mängeln', 'L', 26, 0),
  (2603, 'Freig', 'Freigegeben', 'N', 26, 0), (2604, 'FreigProz', 'Freigegeben in Prozent', 'N', 26, 0),
  (2701, 'Datum', 'Datum', 'D', 27, 0), (2702, 'Wert', 'Wert', 'N', 27, 0),
  (2801, 'Verwend', 'Verwendung', 'C', 28, 0), (2802, 'Vormerkung', 'Vormerkung', 'C', 28, 0),
  (2803, 'abgebucht', 'Abgebucht', 'N', 28, 0), (2804, 'Datum', 'Datum', 'D', 28, 0), (2805, 'Art', 'Art', 'C', 28, 0);

INSERT INTO ObjectClass (OKL_ID, Shortname, Longname, MasterTable, GeoType) VALUES
  (7600100, 'FFH', 'FFH-Gebiet', 1, 3), (7600200, 'NSG', 'Naturschutzgebiet', 1, 3),
  (7600300, 'VSG', 'Vogelschutzgebiet', 1, 3), (7600400, 'OEK', 'Ökologische Fläche', 1, 3),
  (7600500, 'ND', 'Naturdenkmal', 1, 6), (7600600, 'ND_GLB', 'Geschützter Landschaftsbestandteil', 1, 3),
  (7600700, 'OEK_TF', 'Ökologische Teilfläche', 1, 3), (7600800, 'GEW', 'Gewässerlauf', 1, 2),
  (7660130, 'BT', 'Biotoptypenfläche', 1, 3), (7690510, 'VB', 'Verbundfläche', 1, 3),
  (7660160, 'PFL', 'Pflanzenstandort', 1, 6),
  (10000000, 'OKO_GF', 'Ökokonto Gesamtfläche', 1, 3), (10000001, 'OKO_TF', 'Ökokonto Teilfläche', 1, 3);

-- Every class shows every attribute of its master table and of that table's children.
INSERT INTO views (OKL_ID, Attribute_ID)
  SELECT c.OKL_ID, a.Attribute_ID FROM ObjectClass c, attribute a, Tabelle t
  WHERE a.Tabelle_ID = t.Tabelle_ID AND (t.Tabelle_ID = c.MasterTable OR t.vater = c.MasterTable);

INSERT INTO CodeList VALUES
  (1001, 1, 'NA0', 'Fettwiese', 1), (1002, 1, 'AA0', 'Buchenwald', 2), (1003, 1, 'FF0', 'Stillgewässer', 3),
  (1004, 1, 'HH0', 'Hecke', 4),
  (2001, 2, 'OT1', 'Grünland', 1), (2002, 2, 'OT2', 'Wald', 2), (2003, 2, 'OT3', 'Gewässer', 3),
  (3001, 3, 'A', 'hervorragend', 1), (3002, 3, 'B', 'gut', 2), (3003, 3, 'C', 'mittel bis schlecht', 3),
  (4001, 4, '1', 'sehr hoch', 1), (4002, 4, '2', 'hoch', 2), (4003, 4, '3', 'mittel', 3),
  (5001, 5, 'WB', 'Westfälische Bucht', 1), (5002, 5, 'WT', 'Weserbergland', 2),
  (6001, 6, '540', 'Kernmünsterland', 1), (6002, 6, '541', 'Ostmünsterland', 2),
  (7001, 7, 'MS', 'Münster', 1), (7002, 7, 'WAF', 'Warendorf', 2),
  (8001, 8, '05515000', 'Münster', 1), (8002, 8, '05570008', 'Ennigerloh', 2),
  (9001, 9, '4101', 'Albachten', 1), (9002, 9, '4102', 'Amelsbüren', 2),
  (10001, 10, 'M01', 'Extensivierung Grünland', 1), (10002, 10, 'M02', 'Anlage Blänke', 2),
  (10003, 10, 'M03', 'Pflanzung Hecke', 3),
  (11001, 11, 'Z1', 'Entwicklung', 1), (11002, 11, 'Z2', 'Erhaltung', 2),
  (12001, 12, 'A1', 'Biotop', 1), (12002, 12, 'A2', 'Art', 2),
  (13001, 13, 'ERST', 'Erstabnahme', 1), (13002, 13, 'NACH', 'Nachabnahme', 2),
  (14001, 14, 'STADT', 'Stadt Münster', 1), (14002, 14, 'KREIS', 'Kreis Warendorf', 2),
  (15001, 15, 'J', 'ja', 1), (15002, 15, 'N', 'nein', 2);

INSERT INTO zInfoRun VALUES (1001, 1, 'Nutzung', 'Mahd', 1), (1001, 1, 'Pflege', 'zweischürig', 2),
  (1002, 1, 'Alter', 'über 120 Jahre', 1);

-- JobBridge's mapped attributes: LINFOS gets a boolean, a date and a
-- reference list, shown for the biotope class only.
INSERT INTO attribute VALUES (111, 'Kartiert', 'Kartiert', 'L', 1, 0), (112, 'Kartierdatum', 'Kartierdatum', 'D', 1, 0),
  (113, 'Schutzstatus', 'Schutzstatus', 'K', 1, 16);
INSERT INTO views (OKL_ID, Attribute_ID) VALUES (7660130, 111), (7660130, 112), (7660130, 113);
INSERT INTO CodeList VALUES (16001, 16, 'GS', 'gesetzlich geschützt', 1), (16002, 16, 'NG', 'nicht geschützt', 2);
