#pragma once
// The database layer: the project database, the application-definition
// (Verfahren) database and the mapping database reached through one small
// interface. A file opens through the backend its header asks for: an Access
// (Jet) file through ODBC with the Access driver, any other file as SQLite;
// connect() opens any ODBC connection string. Values always travel as bound
// parameters; table and column names only ever come from fixed names, the
// mapping database or the application definition, quoted by the connection's
// quoteName.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace kx::sql {

// A value: null, integer, real or text (UTF-8).
using Value = std::variant<std::monostate, int64_t, double, std::string>;

inline Value null() { return std::monostate{}; }
bool isNull(const Value& v);
// Text of a value as a person writes it (null -> empty; reals without trailing zeros).
std::string toText(const Value& v);
// Integer of a value (text that is no integer -> nullopt; null -> nullopt).
std::optional<int64_t> toInteger(const Value& v);

// A failed statement; what() is the database's own error text.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Database;
namespace backend {
class Cursor;
class Connection;
}  // namespace backend

// How a connection reaches its database.
enum class Backend { Sqlite, Odbc };

class Statement {
 public:
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  // Parameters by 1-based position or by name (":name", "@name", "$name" or the bare
  // name; any of these finds the parameter whichever prefix the statement uses).
  // Both backends number them alike: "?" takes the next number, "?N" number N,
  // a name the number of its first use.
  Statement& bind(int position, const Value& value);
  Statement& bind(const std::string& name, const Value& value);
  Statement& bindAll(std::initializer_list<Value> values);

  // Next row; false when done.
  bool step();
  // Runs to completion; returns the number of rows changed.
  int64_t execute();
  void reset();  // keeps the bindings

  int columnCount() const;
  std::string columnName(int index) const;
  int columnIndex(const std::string& name) const;  // case-insensitive; -1 when absent

  // Values of the current row by 0-based position or column name.
  Value value(int index) const;
  Value value(const std::string& name) const;
  bool isNull(int index) const;
  bool isNull(const std::string& name) const;
  std::string text(int index) const;              // null -> ""
  std::string text(const std::string& name) const;
  std::optional<int64_t> integer(int index) const;  // null or no integer -> nullopt
  std::optional<int64_t> integer(const std::string& name) const;

 private:
  friend class Database;
  explicit Statement(std::unique_ptr<backend::Cursor> cursor);
  int requireColumn(const std::string& name) const;
  std::unique_ptr<backend::Cursor> cursor_;
};

enum class OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };

class Database {
 public:
  Database();
  // open(path, mode).
  explicit Database(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;

  // Opens a database file: an Access (Jet) file through ODBC with the Access
  // driver (jet_file.h), any other file as SQLite.
  void open(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
  // Opens an ODBC connection string ("DSN=name;" or "Driver={name};...");
  // path() is then the connection string.
  void connect(const std::string& connectionString, OpenMode mode = OpenMode::ReadWrite);
  void close() noexcept;
  bool isOpen() const { return conn_ != nullptr; }
  const std::string& path() const { return path_; }
  Backend backend() const;

  // A statement to bind and run. SQLite reports a faulty statement here; an
  // ODBC driver may report it only when the statement runs.
  Statement prepare(const std::string& sql);
  // Prepares a query that only reads: a statement that would change a
  // database, or gives no columns (BEGIN, ATTACH ...), is refused with Error
  // before anything runs.
  Statement prepareQuery(const std::string& sql);
  // The rows of a read-only query (prepareQuery), each as its values' texts
  // (toText; null as empty) joined by the separator.
  std::vector<std::string> queryRows(const std::string& sql, std::string_view separator);
  // Statements without parameters, separated by semicolons (outside quotes).
  void exec(const std::string& sql);
  // One statement with positional parameters; returns the number of rows changed.
  int64_t execute(const std::string& sql, std::initializer_list<Value> params = {});
  // First column of the first row, or nullopt when there is no row.
  std::optional<Value> scalar(const std::string& sql, std::initializer_list<Value> params = {});
  // Key of the row the last INSERT added (SQLite's rowid; through ODBC the
  // driver's identity: Jet's @@IDENTITY, SQLite's last_insert_rowid()).
  int64_t lastInsertId() const;

  // Names of the user tables (system tables left out); SQLite lists them in
  // creation order, ODBC in the driver's order.
  std::vector<std::string> tables() const;
  bool hasTable(const std::string& name) const;  // case-insensitive
  std::vector<std::string> columns(const std::string& table) const;

  std::string errorText() const;
  // The name quoted for this connection's SQL ("name" for SQLite, [name] for
  // Jet); a name the dialect cannot quote is refused with Error.
  std::string quoteName(const std::string& name) const;
  // The SQLite handle, or nullptr when the connection is not SQLite.
  sqlite3* handle() const;

  class Transaction {
   public:
    explicit Transaction(Database& db);
    ~Transaction();  // rolls back unless committed
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    Database& db_;
    bool done_ = false;
  };

 private:
  backend::Connection& conn() const;
  std::unique_ptr<backend::Connection> conn_;
  std::string path_;
};

// "name" with inner quotes doubled: a name for SQL of the SQLite backend (the
// substitute host's databases); a connection of any backend quotes with
// Database::quoteName.
std::string quoteIdentifier(const std::string& name);

}  // namespace kx::sql
