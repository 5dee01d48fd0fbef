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
  (5, 'Pflanzenliste', 1), (6, 'LINFOS2', 0), (7, 'OEK_Massnahme', 6);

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
  (701, 'Massnahme', 'Maßnahme', 'C', 7, 0), (702, 'Anteil', 'Anteil', 'N', 7, 0);

INSERT INTO ObjectClass (OKL_ID, Shortname, Longname, MasterTable, GeoType) VALUES
  (7600100, 'FFH', 'FFH-Gebiet', 1, 3), (7600200, 'NSG', 'Naturschutzgebiet', 1, 3),
  (7600300, 'VSG', 'Vogelschutzgebiet', 1, 3), (7600400, 'OEK', 'Ökologische Fläche', 1, 3),
  (7600500, 'ND', 'Naturdenkmal', 1, 6), (7600600, 'ND_GLB', 'Geschützter Landschaftsbestandteil', 1, 3),
  (7600700, 'OEK_TF', 'Ökologische Teilfläche', 1, 3), (7600800, 'GEW', 'Gewässerlauf', 1, 2),
  (7660130, 'BT', 'Biotoptypenfläche', 1, 3), (7690510, 'VB', 'Verbundfläche', 1, 3),
  (7660160, 'PFL', 'Pflanzenstandort', 1, 6),
  (10000000, 'OKO_GF', 'Ökokonto Gesamtfläche', 6, 3), (10000001, 'OKO_TF', 'Ökokonto Teilfläche', 6, 3);

-- Every class shows every attribute of its master table and of that table's children.
INSERT INTO views (OKL_ID, Attribute_ID)
  SELECT c.OKL_ID, a.Attribute_ID FROM ObjectClass c, attribute a, Tabelle t
  WHERE a.Tabelle_ID = t.Tabelle_ID AND (t.Tabelle_ID = c.MasterTable OR t.vater = c.MasterTable);

INSERT INTO CodeList VALUES
  (1001, 1, 'NA0', 'Fettwiese', 1), (1002, 1, 'AA0', 'Buchenwald', 2), (1003, 1, 'FF0', 'Stillgewässer', 3),
  (1004, 1, 'HH0', 'Hecke', 4),
  (2001, 2, 'OT1', 'Grünland', 1), (2002, 2, 'OT2', 'Wald', 2), (2003, 2, 'OT3', 'Gewässer', 3),
  (3001, 3, 'A', 'hervorragend', 1), (3002, 3, 'B', 'gut', 2), (3003, 3, 'C', 'mittel bis schlecht', 3),
  (4001, 4, '1', 'sehr hoch', 1), (4002, 4, '2', 'hoch', 2), (4003, 4, '3', 'mittel', 3);

INSERT INTO zInfoRun VALUES (1001, 1, 'Nutzung', 'Mahd', 1), (1001, 1, 'Pflege', 'zweischürig', 2),
  (1002, 1, 'Alter', 'über 120 Jahre', 1);
