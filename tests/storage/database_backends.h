#pragma once
// The ways the database layer's tests open a database: SQLite directly, and
// the same SQLite file through unixODBC with the SQLite ODBC driver. The
// drivers are registered in an odbcinst.ini of the test's own (ODBCSYSINI /
// ODBCINSTINI), so nothing of the machine's ODBC setup is used or touched.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/storage/sql/database.h"
#include "foundation/storage/sql/jet_file.h"
#include "tests/support/temp_dir.h"

namespace kx::sql::backends {

// Driver libraries found by CMake (empty when the package is missing).
inline const std::string kSqliteOdbcDriver = KX_SQLITE_ODBC_DRIVER;
inline const std::string kMdbOdbcDriver = KX_MDB_ODBC_DRIVER;

// Registers the drivers "SQLite3" and "MDBTools" for this process, once.
inline void registerOdbcDrivers() {
  static const auto dir = [] {
    auto d = std::make_unique<kx::test::TempDir>("kxodbc_");
    std::FILE* f = std::fopen(d->file("odbcinst.ini").c_str(), "w");
    std::fprintf(f, "[SQLite3]\nDriver=%s\n\n[MDBTools]\nDriver=%s\n", kSqliteOdbcDriver.c_str(),
                 kMdbOdbcDriver.c_str());
    std::fclose(f);
    ::setenv("ODBCSYSINI", d->path().c_str(), 1);
    ::setenv("ODBCINSTINI", "odbcinst.ini", 1);
    return d;
  }();
  (void)dir;
}

struct BackendCase {
  const char* name;
  // Why the backend cannot run here, or empty.
  std::string (*missing)();
  void (*open)(Database& db, const std::string& file, OpenMode mode);
};

inline void PrintTo(const BackendCase& c, std::ostream* os) { *os << c.name; }

inline const BackendCase kSqliteDirect{
    "SqliteDirekt", [] { return std::string(); },
    [](Database& db, const std::string& file, OpenMode mode) { db.open(file, mode); }};

inline const BackendCase kSqliteOdbc{
    "SqliteUeberOdbc",
    [] { return kSqliteOdbcDriver.empty() ? std::string("the SQLite ODBC driver (libsqliteodbc) is not installed") : ""; },
    [](Database& db, const std::string& file, OpenMode mode) {
      registerOdbcDrivers();
      db.connect("Driver={SQLite3};Database=" + connectionValue(file) + ";", mode);
    }};

// The Access sample file (tests/storage/access_sample.sh), or empty.
inline std::string accessSample() {
  std::FILE* p = ::popen("sh " KX_STORAGE_TEST_DIR "/access_sample.sh 2>/dev/null", "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace kx::sql::backends
