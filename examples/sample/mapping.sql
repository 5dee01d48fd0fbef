-- The mapping database of the sample Verfahren (SQLite; Velano2Mapping.mdb).
CREATE TABLE MappingData (ID INTEGER PRIMARY KEY, DomainObjectClassId INTEGER, ObjectClassId INTEGER,
  DomainTableId INTEGER, TableName TEXT, DomainAttributeId INTEGER, AttributeName TEXT, DataType TEXT,
  VL1DataType TEXT);
CREATE TABLE MappingObjRef (ID INTEGER PRIMARY KEY, ObjectClassId INTEGER, DomainObjectClassId INTEGER);
INSERT INTO MappingObjRef (ObjectClassId, DomainObjectClassId) VALUES (7660130, 130), (7690510, 510), (7600200, 200);

-- JobBridge's mapping of back-office attributes to host columns: the biotope
-- class maps every value kind on LINFOS and its child table BTypHTyp; the
-- protected-area and network classes a few columns.
INSERT INTO MappingData (DomainObjectClassId, ObjectClassId, DomainTableId, TableName, DomainAttributeId,
  AttributeName, DataType, VL1DataType) VALUES
  (130, 7660130, 1300, 'LINFOS', 13001, 'Name', 'string', 'string'),
  (130, 7660130, 1300, 'LINFOS', 13002, 'FLAECHE', 'number', 'number'),
  (130, 7660130, 1300, 'LINFOS', 13003, 'Bemerkung', 'memo', 'memo'),
  (130, 7660130, 1300, 'LINFOS', 13004, 'Kartiert', 'boolean', 'boolean'),
  (130, 7660130, 1300, 'LINFOS', 13005, 'Kartierdatum', 'date', 'date'),
  (130, 7660130, 1300, 'LINFOS', 13006, 'Schutzstatus', 'reflist', 'reflist'),
  (130, 7660130, 1301, 'BTypHTyp', 13011, 'Biotoptyp', 'reflist', 'reflist'),
  (130, 7660130, 1301, 'BTypHTyp', 13012, 'Oekotyp', 'reflist', 'reflist'),
  (130, 7660130, 1301, 'BTypHTyp', 13013, 'Erhaltungszustand', 'reflist', 'reflist'),
  (130, 7660130, 1301, 'BTypHTyp', 13014, 'ist_P62_typ', 'boolean', 'boolean'),
  (510, 7690510, 5100, 'LINFOS', 51001, 'Name', 'string', 'string'),
  (510, 7690510, 5101, 'bewertg', 51011, 'bewertg', 'reflist', 'reflist'),
  (200, 7600200, 2000, 'LINFOS', 20001, 'Name', 'string', 'string'),
  (200, 7600200, 2000, 'LINFOS', 20002, 'Bemerkung', 'memo', 'memo');
-- The watercourse (line) and plant site (point) classes, the plant site with
-- its child table Pflanzenliste.
INSERT INTO MappingData (DomainObjectClassId, ObjectClassId, DomainTableId, TableName, DomainAttributeId,
  AttributeName, DataType, VL1DataType) VALUES
  (800, 7600800, 8000, 'LINFOS', 80001, 'Name', 'string', 'string'),
  (800, 7600800, 8000, 'LINFOS', 80002, 'Bemerkung', 'memo', 'memo'),
  (800, 7600800, 8000, 'LINFOS', 80003, 'OBJBESCHR', 'string', 'string'),
  (800, 7600800, 8000, 'LINFOS', 80004, 'GK_RW', 'number', 'number'),
  (800, 7600800, 8000, 'LINFOS', 80005, 'GK_HW', 'number', 'number'),
  (800, 7600800, 8001, 'Pflanzenliste', 80011, 'Art', 'string', 'string'),
  (160, 7660160, 1600, 'LINFOS', 16001, 'Name', 'string', 'string'),
  (160, 7660160, 1600, 'LINFOS', 16002, 'Bemerkung', 'memo', 'memo'),
  (160, 7660160, 1600, 'LINFOS', 16003, 'OBJBESCHR', 'string', 'string'),
  (160, 7660160, 1600, 'LINFOS', 16004, 'GK_RW', 'number', 'number'),
  (160, 7660160, 1600, 'LINFOS', 16005, 'GK_HW', 'number', 'number'),
  (160, 7660160, 1601, 'Pflanzenliste', 16011, 'Art', 'string', 'string'),
  (160, 7660160, 1601, 'Pflanzenliste', 16012, 'Status', 'string', 'string');

CREATE TABLE visFarbschema (ID INTEGER PRIMARY KEY, FSName TEXT, LineColorP62 INTEGER, LineColorNotP62 INTEGER);
CREATE TABLE visFarbschemaColors (Schema INTEGER, Klasse INTEGER, ColorBT INTEGER, ColorOE INTEGER,
  ColorBW INTEGER, ColorVB INTEGER);
CREATE TABLE visBiotoptypListe (ShortName TEXT, Klasse INTEGER);
CREATE TABLE visOekotypListe (ShortName TEXT, Klasse INTEGER);
CREATE TABLE visErhaltungszustandListe (ShortName TEXT, Klasse INTEGER);
CREATE TABLE visVBBewertung (ShortName TEXT, Klasse INTEGER);
INSERT INTO visFarbschema VALUES (1, 'Standard', 255, 8421504), (2, 'Kontrast', 16711680, 0);
INSERT INTO visFarbschemaColors VALUES (1, 1, 65280, 32768, 65535, 255), (1, 2, 16776960, 8421376, 33023, 65280),
  (1, 3, 16711680, 8388608, 255, 16776960), (2, 1, 0, 0, 0, 0), (2, 2, 16777215, 16777215, 16777215, 16777215);
INSERT INTO visBiotoptypListe VALUES ('NA0', 1), ('AA0', 2), ('FF0', 3), ('HH0', 2);
INSERT INTO visOekotypListe VALUES ('OT1', 1), ('OT2', 2), ('OT3', 3);
INSERT INTO visErhaltungszustandListe VALUES ('A', 1), ('B', 2), ('C', 3);
INSERT INTO visVBBewertung VALUES ('1', 1), ('2', 2), ('3', 3);
