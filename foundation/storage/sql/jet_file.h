#pragma once
// Access (Jet) database files: recognised by their header, reached through
// ODBC with the Access driver.
#include <string>

#include "foundation/storage/sql/database.h"

namespace kx::sql {

// Whether the file is an Access database: "Standard Jet DB" (.mdb) or
// "Standard ACE DB" (.accdb) at offset 4.
bool isJetFile(const std::string& path);

// The ODBC driver for Access files: the environment variable
// KX_ACCESS_ODBC_DRIVER when set, else the system's own (the Microsoft Access
// driver on Windows, MDBTools elsewhere).
std::string jetDriverName();

// The connection string that opens an Access file with that driver.
std::string jetConnectionString(const std::string& path, OpenMode mode);

// A value for an ODBC connection string: as it is when plain, else in braces
// with inner closing braces doubled.
std::string connectionValue(const std::string& value);
// A value in braces, as driver names are written.
std::string bracedConnectionValue(const std::string& value);

}  // namespace kx::sql
