#pragma once
// Creation statements of the project-database tables that the plug-ins make
// sure of, in the SQL of the database layer (SQLite). Column names and order
// are the ones the back office and the host expect.
//
// SQLite keeps index names per database, not per table: only Fotos gets the
// index named PrimaryKey; the lifecycle table's ID is its INTEGER PRIMARY KEY
// (unique, autoincrement) without a second index of that name.
// Dates are stored as ISO text ("2024-02-29" or "2024-02-29 13:45:00").

namespace kx::sql::schema {

inline constexpr const char* kCreateFotos =
    "CREATE TABLE Fotos ("
    "FotoID INTEGER, "
    "Kurzname VARCHAR(50), "
    "RW INTEGER, "
    "HW INTEGER, "
    "Blickrichtung INTEGER, "
    "Aufnahmedatum DATETIME, "
    "Quelle VARCHAR(255), "
    "IsNew INTEGER, "
    "PicFileName VARCHAR(50), "
    "Bildbeschreibung TEXT)";

inline constexpr const char* kCreateFotosPrimaryKey = "CREATE UNIQUE INDEX PrimaryKey ON Fotos (FotoID)";

inline constexpr const char* kCreateLifecycle =
    "CREATE TABLE KX_SYS_LIFECYCLE ("
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "KENNUNG VARCHAR(128), "
    "OKL INTEGER, "
    "OKL_TYPE VARCHAR(1), "
    "LC_CHANGE_TYPE SMALLINT, "
    "ZEITSTEMPEL DATETIME, "
    "REL_TYPE SMALLINT)";

inline constexpr const char* kCreateMappingObjRef =
    "CREATE TABLE MappingObjRef (Kartixid INTEGER, DomainObjectId INTEGER, RefLevel INTEGER)";

inline constexpr const char* kEmptyMappingObjRef = "DELETE FROM MappingObjRef";

}  // namespace kx::sql::schema
