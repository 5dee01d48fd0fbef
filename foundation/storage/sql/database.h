#pragma once
// The database layer: the project database, the application-definition
// (Verfahren) database and the mapping database are SQLite files reached
// through this small layer. Values always travel as bound parameters; table and
// column names only ever come from fixed names, the mapping database or the
// application definition (quoteIdentifier makes them safe to splice).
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
struct sqlite3_stmt;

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

class Statement {
 public:
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  // Parameters by 1-based position or by name (":name", "@name", "$name" or the bare
  // name; any of these finds the parameter whichever prefix the statement uses).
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
  Statement(Database* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  int requireColumn(const std::string& name) const;
  Database* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

enum class OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };

class Database {
 public:
  Database() = default;
  explicit Database(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;

  void open(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
  void close() noexcept;
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  Statement prepare(const std::string& sql);
  // Prepares a query that only reads: a statement that would change a
  // database, or gives no columns (BEGIN, ATTACH ...), is refused with Error
  // before anything runs.
  Statement prepareQuery(const std::string& sql);
  // The rows of a read-only query (prepareQuery), each as its values' texts
  // (toText; null as empty) joined by the separator.
  std::vector<std::string> queryRows(const std::string& sql, std::string_view separator);
  // Statements without parameters, separated by semicolons.
  void exec(const std::string& sql);
  // One statement with positional parameters; returns the number of rows changed.
  int64_t execute(const std::string& sql, std::initializer_list<Value> params = {});
  // First column of the first row, or nullopt when there is no row.
  std::optional<Value> scalar(const std::string& sql, std::initializer_list<Value> params = {});
  int64_t lastInsertId() const;

  // Names of the user tables (system tables left out), in creation order.
  std::vector<std::string> tables() const;
  bool hasTable(const std::string& name) const;  // case-insensitive
  std::vector<std::string> columns(const std::string& table) const;

  std::string errorText() const;
  sqlite3* handle() const { return db_; }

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
  sqlite3* db_ = nullptr;
  std::string path_;
};

// "name" with inner quotes doubled, for names from fixed or trusted sources.
std::string quoteIdentifier(const std::string& name);

}  // namespace kx::sql
