// The SQLite backend: a database file opened with the SQLite library.
#include <sqlite3.h>

#include "foundation/storage/sql/backend.h"

namespace kx::sql::backend {
namespace {

// Owns one prepared statement, which the destructor finalizes. The connection handle is only
// borrowed, for error texts and the change count. Column values belong to the current row, so read
// them after step() has returned true and before the next step() or reset().
class SqliteCursor : public Cursor {
 public:
  SqliteCursor(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteCursor() override { sqlite3_finalize(stmt_); }

  int parameterIndex(const std::string& name) const override {
    return sqlite3_bind_parameter_index(stmt_, name.c_str());
  }

  // SQLite counts positions from 1. parameterIndex() gives 0 for an unknown name, and binding at 0
  // fails with a range error, so a misspelled name ends in the throw below. Text is bound as
  // SQLITE_TRANSIENT: SQLite copies the bytes, and v may go away right after the call.
  void bind(int position, const Value& v) override {
    int rc = SQLITE_OK;
    if (auto p = std::get_if<int64_t>(&v))
      rc = sqlite3_bind_int64(stmt_, position, *p);
    else if (auto p = std::get_if<double>(&v))
      rc = sqlite3_bind_double(stmt_, position, *p);
    else if (auto p = std::get_if<std::string>(&v))
      rc = sqlite3_bind_text(stmt_, position, p->data(), static_cast<int>(p->size()), SQLITE_TRANSIENT);
    else
      rc = sqlite3_bind_null(stmt_, position);
    if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db_));
  }

  bool step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is copied before the reset, because later calls on the same connection may
    // overwrite SQLite's buffer.
    const std::string text = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    throw Error(text);
  }

  // Counted per connection: the rows of the last completed INSERT, UPDATE or DELETE, whichever
  // cursor ran it.
  int64_t changes() const override { return sqlite3_changes64(db_); }
  // Bound values survive a reset; parameters not bound again keep their old value.
  void reset() override { sqlite3_reset(stmt_); }
  int columnCount() const override { return sqlite3_column_count(stmt_); }

  std::string columnName(int index) const override {
    const char* n = sqlite3_column_name(stmt_, index);
    return n ? n : "";
  }

  // The type is that of the value in this row, not the column's declared one, so a column may give
  // a number in one row and text in the next.
  Value value(int index) const override {
    switch (sqlite3_column_type(stmt_, index)) {
      case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt_, index));
      case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
      case SQLITE_NULL: return std::monostate{};
      default: {
        // Text and blobs both land here. The text call must come before the byte count, since it
        // may convert the value and so change its length. An empty blob gives a null pointer and
        // length 0.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
      }
    }
  }

  bool readOnly() const override { return sqlite3_stmt_readonly(stmt_) != 0; }
  bool query() const override { return columnCount() > 0; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  // With the v2 close, SQLite keeps the connection's resources until the last statement is
  // finalized, so a cursor may be destroyed after its connection.
  ~SqliteConnection() override { sqlite3_close_v2(db_); }

  std::unique_ptr<Cursor> prepare(const std::string& sql) override {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) throw Error(errorText());
    // Text holding just blanks or comments compiles without error but yields no statement.
    if (!stmt) throw Error("Leere Anweisung");
    return std::make_unique<SqliteCursor>(db_, stmt);
  }

  void exec(const std::string& sql) override {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string text = err ? err : errorText();
      // SQLite allocated the message, so it is released with SQLite's own function once copied;
      // null is accepted.
      sqlite3_free(err);
      throw Error(text);
    }
  }

  int64_t lastInsertId() override { return sqlite3_last_insert_rowid(db_); }

  std::vector<std::string> tables() override {
    return firstColumn(kSqliteTables, nullptr);
  }

  std::vector<std::string> columns(const std::string& table) override { return firstColumn(kSqliteColumns, &table); }

  std::string errorText() const override { return sqlite3_errmsg(db_); }
  void begin() override { exec("BEGIN"); }
  void commit() override { exec("COMMIT"); }
  void rollback() override { exec("ROLLBACK"); }
  std::string quoteName(const std::string& name) const override { return quoteIdentifier(name); }
  Backend kind() const override { return Backend::Sqlite; }
  sqlite3* sqliteHandle() const override { return db_; }

 private:
  sqlite3* db_;
};

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, OpenMode mode) {
  int flags = SQLITE_OPEN_READWRITE;
  if (mode == OpenMode::ReadWriteCreate) flags |= SQLITE_OPEN_CREATE;
  // Replaces the flags instead of adding to them, as read-only and read-write exclude each other.
  if (mode == OpenMode::ReadOnly) flags = SQLITE_OPEN_READONLY;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle that carries the message and must be closed. It
    // is null when SQLite could not allocate one, and then the result code supplies the text.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close(db);
    throw Error(text + ": " + path);
  }
  // A locked database is retried for up to 5000 ms before a call reports it as busy.
  sqlite3_busy_timeout(db, 5000);
  return std::make_unique<SqliteConnection>(db);
}

}  // namespace kx::sql::backend

namespace kx::sql {

// Quotes inside the name are doubled: a"b becomes "a""b".
std::string quoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace kx::sql
