#pragma once
// What a database backend offers the connection and statement classes of
// database.h: one connection and its prepared statements. Two backends exist:
// SQLite (sqlite_backend.cpp) and ODBC (odbc_backend.cpp). Every failure is
// thrown as kx::sql::Error with the backend's own error text.
#include <memory>
#include <string>
#include <vector>

#include "foundation/storage/sql/database.h"

namespace kx::sql::backend {

class Cursor {
 public:
  virtual ~Cursor() = default;
  // 1-based parameter index of a name exactly as the statement writes it
  // (with its prefix); 0 when the statement has no such parameter.
  virtual int parameterIndex(const std::string& name) const = 0;
  virtual void bind(int position, const Value& value) = 0;
  // Runs the statement on the first call after a reset, then fetches: true
  // while there is a row.
  virtual bool step() = 0;
  // Rows changed by the statement that last ran to completion.
  virtual int64_t changes() const = 0;
  virtual void reset() = 0;  // bindings stay
  virtual int columnCount() const = 0;
  virtual std::string columnName(int index) const = 0;
  virtual Value value(int index) const = 0;
  // Whether running the statement can change nothing.
  virtual bool readOnly() const = 0;
  // Whether the statement gives rows (has result columns).
  virtual bool query() const = 0;
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual std::unique_ptr<Cursor> prepare(const std::string& sql) = 0;
  // Statements without parameters, separated by semicolons.
  virtual void exec(const std::string& sql) = 0;
  virtual int64_t lastInsertId() = 0;
  virtual std::vector<std::string> tables() = 0;
  virtual std::vector<std::string> columns(const std::string& table) = 0;
  virtual std::string errorText() const = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual std::string quoteName(const std::string& name) const = 0;
  virtual Backend kind() const = 0;
  // The SQLite handle, or nullptr for another backend.
  virtual sqlite3* sqliteHandle() const { return nullptr; }

 protected:
  // The first column of every row of a query, as text; parameter (when
  // given) bound to ?1.
  std::vector<std::string> firstColumn(const char* sql, const std::string* parameter);
};

// SQLite's own lists of user tables (in creation order) and of a table's
// columns (parameter 1: the table), read by both backends.
inline constexpr const char* kSqliteTables =
    "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "ORDER BY rowid";
inline constexpr const char* kSqliteColumns = "SELECT name FROM pragma_table_info(?1)";

std::unique_ptr<Connection> openSqlite(const std::string& path, OpenMode mode);
// A connection string ("Driver={...};..." or "DSN=...") through the ODBC
// driver manager; the dialect (quoting, identity query) is the driver's.
std::unique_ptr<Connection> openOdbc(const std::string& connectionString, OpenMode mode);

}  // namespace kx::sql::backend
