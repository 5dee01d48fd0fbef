-- The mapping database of the sample Verfahren (SQLite; Velano2Mapping.mdb).
CREATE TABLE MappingData (ID INTEGER PRIMARY KEY, ObjectClassId INTEGER, DomainObjectClassId INTEGER,
  TableName TEXT, ColumnName TEXT, DomainAttributeId INTEGER, DataType TEXT);
CREATE TABLE MappingObjRef (ID INTEGER PRIMARY KEY, ObjectClassId INTEGER, DomainObjectClassId INTEGER);
INSERT INTO MappingData (ObjectClassId, DomainObjectClassId, TableName, ColumnName, DomainAttributeId, DataType) VALUES
  (7660130, 130, 'LINFOS', 'Name', 13001, 'text'), (7660130, 130, 'BTypHTyp', 'Biotoptyp', 13002, 'reflist'),
  (7660130, 130, 'BTypHTyp', 'ist_P62_typ', 13003, 'boolean'), (7690510, 510, 'bewertg', 'bewertg', 51001, 'reflist'),
  (7600200, 200, 'LINFOS', 'Name', 20001, 'text'), (7600200, 200, 'LINFOS', 'Bemerkung', 20002, 'memo');
INSERT INTO MappingObjRef (ObjectClassId, DomainObjectClassId) VALUES (7660130, 130), (7690510, 510), (7600200, 200);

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
