// The connection and statement classes over their backend (backend.h): the
// parts both backends share, and the choice of backend by the file's header.
#include "foundation/storage/sql/database.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "foundation/storage/sql/backend.h"
#include "foundation/storage/sql/jet_file.h"

namespace kx::sql {
namespace {

std::string lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes of
  // UTF-8 text can be where char is signed.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string formatReal(double d) {
  char buf[64];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", and 2.5 stays "2.5".
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

}  // namespace

bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

std::string toText(const Value& v) {
  if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
  if (auto p = std::get_if<double>(&v)) return formatReal(*p);
  if (auto p = std::get_if<std::string>(&v)) return *p;
  return {};
}

std::optional<int64_t> toInteger(const Value& v) {
  if (auto p = std::get_if<int64_t>(&v)) return *p;
  if (auto p = std::get_if<double>(&v)) {
    if (*p == static_cast<double>(static_cast<int64_t>(*p))) return static_cast<int64_t>(*p);
    return std::nullopt;
  }
  if (auto p = std::get_if<std::string>(&v)) {
    size_t b = 0, e = p->size();
    while (b < e && std::isspace(static_cast<unsigned char>((*p)[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>((*p)[e - 1]))) --e;
    if (b == e) return std::nullopt;
    int64_t out = 0;
    const char* first = p->data() + b;
    // from_chars accepts a minus sign but no plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, p->data() + e, out);
    // The whole trimmed text must be one integer: "12.0" stops at the dot and gives nullopt, as
    // does a number beyond 64 bits.
    if (ec != std::errc() || ptr != p->data() + e) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

// Works through the virtual prepare(), so each backend can use it with its own SQL. A null in the
// first column becomes an empty string and still counts as a row.
std::vector<std::string> backend::Connection::firstColumn(const char* sql, const std::string* parameter) {
  auto cursor = prepare(sql);
  if (parameter) cursor->bind(1, *parameter);
  std::vector<std::string> out;
  while (cursor->step()) out.push_back(toText(cursor->value(0)));
  return out;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(std::unique_ptr<backend::Cursor> cursor) : cursor_(std::move(cursor)) {}
// The move operations and the destructor are defined here because database.h only forward-declares
// Cursor, and unique_ptr needs the complete type to delete it.
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

Statement& Statement::bind(int position, const Value& v) {
  cursor_->bind(position, v);
  return *this;
}

// Tries the name exactly as given, then its bare form under each prefix. For ":id" against a
// statement that writes "@id", the first lookup gives 0, the bare name is "id", and "@id" finds
// the parameter.
Statement& Statement::bind(const std::string& name, const Value& v) {
  int idx = cursor_->parameterIndex(name);
  if (idx == 0 && !name.empty()) {
    // The statement may write the parameter with another prefix than the caller.
    const bool prefixed = name[0] == ':' || name[0] == '@' || name[0] == '$';
    const std::string bare = prefixed ? name.substr(1) : name;
    for (const char* prefix : {":", "@", "$"}) {
      idx = cursor_->parameterIndex(prefix + bare);
      if (idx) break;
    }
  }
  // Index 0 means not found and must not reach bind(), whose positions start at 1.
  if (idx == 0) throw Error("Parameter " + name + " fehlt in der Anweisung");
  return bind(idx, v);
}

// The first value goes to position 1. Parameters beyond the end of the list are not touched.
Statement& Statement::bindAll(std::initializer_list<Value> values) {
  int i = 1;
  for (const auto& v : values) bind(i++, v);
  return *this;
}

bool Statement::step() { return cursor_->step(); }

int64_t Statement::execute() {
  // Rows are fetched and dropped: changes() counts for a statement that has run to completion, so
  // the loop has to reach the end first.
  while (step()) {
  }
  return cursor_->changes();
}

void Statement::reset() { cursor_->reset(); }
int Statement::columnCount() const { return cursor_->columnCount(); }
std::string Statement::columnName(int index) const { return cursor_->columnName(index); }

// With several columns of the same name, as a join can give, the leftmost one wins.
int Statement::columnIndex(const std::string& name) const {
  const std::string key = lower(name);
  for (int i = 0; i < columnCount(); ++i)
    if (lower(columnName(i)) == key) return i;
  return -1;
}

int Statement::requireColumn(const std::string& name) const {
  const int i = columnIndex(name);
  if (i < 0) throw Error("Spalte " + name + " fehlt im Ergebnis");
  return i;
}

Value Statement::value(int index) const { return cursor_->value(index); }
// Each access by name searches the columns again; a loop over many rows can call columnIndex()
// once and use the position.
Value Statement::value(const std::string& name) const { return value(requireColumn(name)); }
// The qualification is needed because the member functions named isNull hide the free one.
bool Statement::isNull(int index) const { return sql::isNull(value(index)); }
bool Statement::isNull(const std::string& name) const { return isNull(requireColumn(name)); }
std::string Statement::text(int index) const { return toText(value(index)); }
std::string Statement::text(const std::string& name) const { return text(requireColumn(name)); }
std::optional<int64_t> Statement::integer(int index) const { return toInteger(value(index)); }
std::optional<int64_t> Statement::integer(const std::string& name) const {
  return integer(requireColumn(name));
}

// ---------------------------------------------------------------- Database

Database::Database() = default;
Database::Database(const std::string& path, OpenMode mode) { open(path, mode); }
Database::~Database() { close(); }
Database::Database(Database&& o) noexcept = default;

// The self-assignment test keeps close() from dropping the very connection that is to be moved.
// The source is left without a connection.
Database& Database::operator=(Database&& o) noexcept {
  if (this != &o) {
    close();
    conn_ = std::move(o.conn_);
    path_ = std::move(o.path_);
  }
  return *this;
}

// The old connection is closed first, so a failed open leaves the database closed. path_ is set
// last and keeps its former value when opening throws.
void Database::open(const std::string& path, OpenMode mode) {
  close();
  // A file that is missing or cannot be read is not recognised as Jet and so goes to SQLite, which
  // lets a new database be created there.
  if (isJetFile(path)) {
    try {
      conn_ = backend::openOdbc(jetConnectionString(path, mode), mode);
    } catch (const Error& e) {
      // The path is appended because the driver's own text need not say which file failed.
      throw Error(std::string(e.what()) + ": " + path);
    }
  } else {
    conn_ = backend::openSqlite(path, mode);
  }
  path_ = path;
}

void Database::connect(const std::string& connectionString, OpenMode mode) {
  close();
  conn_ = backend::openOdbc(connectionString, mode);
  path_ = connectionString;
}

// Only the connection goes; path() still returns the last path afterwards.
void Database::close() noexcept { conn_.reset(); }

// Operations that need a connection go through here and throw Error when there is none.
// lastInsertId(), errorText() and handle() test conn_ themselves and return a fallback instead.
backend::Connection& Database::conn() const {
  if (!conn_) throw Error("Die Datenbank ist nicht geöffnet");
  return *conn_;
}

Backend Database::backend() const { return conn().kind(); }

Statement Database::prepare(const std::string& sql) { return Statement(conn().prepare(sql)); }

Statement Database::prepareQuery(const std::string& sql) {
  Statement st = prepare(sql);
  // Both tests look only at the prepared statement, before any step().
  if (!st.cursor_->readOnly())
    throw Error("Die Anweisung würde die Datenbank ändern; hier sind nur lesende Abfragen erlaubt: " + sql);
  if (!st.cursor_->query()) throw Error("Die Anweisung ist keine Abfrage (sie liefert keine Spalten): " + sql);
  return st;
}

std::vector<std::string> Database::queryRows(const std::string& sql, std::string_view separator) {
  Statement st = prepareQuery(sql);
  std::vector<std::string> rows;
  while (st.step()) {
    std::string row;
    for (int i = 0; i < st.columnCount(); ++i) {
      // The separator stands between values, nulls included: 1, null and "a" joined by ";" give
      // "1;;a".
      if (i) row += separator;
      row += st.text(i);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void Database::exec(const std::string& sql) { conn().exec(sql); }

int64_t Database::execute(const std::string& sql, std::initializer_list<Value> params) {
  Statement st = prepare(sql);
  st.bindAll(params);
  return st.execute();
}

std::optional<Value> Database::scalar(const std::string& sql, std::initializer_list<Value> params) {
  Statement st = prepare(sql);
  st.bindAll(params);
  // No row gives nullopt, while a row whose first column is NULL gives a Value holding null:
  // SELECT MAX(x) on an empty table is the second case.
  if (!st.step()) return std::nullopt;
  return st.value(0);
}

int64_t Database::lastInsertId() const { return conn_ ? conn_->lastInsertId() : 0; }
std::vector<std::string> Database::tables() const { return conn().tables(); }

bool Database::hasTable(const std::string& name) const {
  const std::string key = lower(name);
  for (const auto& t : tables())
    if (lower(t) == key) return true;
  return false;
}

std::vector<std::string> Database::columns(const std::string& table) const { return conn().columns(table); }
std::string Database::errorText() const { return conn_ ? conn_->errorText() : "Die Datenbank ist nicht geöffnet"; }
std::string Database::quoteName(const std::string& name) const { return conn().quoteName(name); }
sqlite3* Database::handle() const { return conn_ ? conn_->sqliteHandle() : nullptr; }

// If begin() throws, the object never comes to exist and its destructor does not run, so nothing
// is rolled back. The Database is held by reference and must outlive the transaction.
Database::Transaction::Transaction(Database& db) : db_(db) { db_.conn().begin(); }

Database::Transaction::~Transaction() {
  if (!done_) {
    // An exception must not leave a destructor, so a failed rollback, or a database closed in the
    // meantime, is swallowed.
    try {
      db_.conn().rollback();
    } catch (...) {
    }
  }
}

void Database::Transaction::commit() {
  db_.conn().commit();
  // Set only after the commit succeeded; if it throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace kx::sql
