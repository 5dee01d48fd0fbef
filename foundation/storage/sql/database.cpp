#include "foundation/storage/sql/database.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdio>

namespace kx::sql {
namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string formatReal(double d) {
  char buf[64];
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
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, p->data() + e, out);
    if (ec != std::errc() || ptr != p->data() + e) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) { o.stmt_ = nullptr; }

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = o.db_;
    stmt_ = o.stmt_;
    o.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int position, const Value& v) {
  int rc = SQLITE_OK;
  if (auto p = std::get_if<int64_t>(&v))
    rc = sqlite3_bind_int64(stmt_, position, *p);
  else if (auto p = std::get_if<double>(&v))
    rc = sqlite3_bind_double(stmt_, position, *p);
  else if (auto p = std::get_if<std::string>(&v))
    rc = sqlite3_bind_text(stmt_, position, p->data(), static_cast<int>(p->size()), SQLITE_TRANSIENT);
  else
    rc = sqlite3_bind_null(stmt_, position);
  if (rc != SQLITE_OK) throw Error(db_->errorText());
  return *this;
}

Statement& Statement::bind(const std::string& name, const Value& v) {
  int idx = sqlite3_bind_parameter_index(stmt_, name.c_str());
  if (idx == 0 && !name.empty()) {
    // The statement may write the parameter with another prefix than the caller.
    const bool prefixed = name[0] == ':' || name[0] == '@' || name[0] == '$';
    const std::string bare = prefixed ? name.substr(1) : name;
    for (const char* prefix : {":", "@", "$"}) {
      idx = sqlite3_bind_parameter_index(stmt_, (prefix + bare).c_str());
      if (idx) break;
    }
  }
  if (idx == 0) throw Error("Parameter " + name + " fehlt in der Anweisung");
  return bind(idx, v);
}

Statement& Statement::bindAll(std::initializer_list<Value> values) {
  int i = 1;
  for (const auto& v : values) bind(i++, v);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const std::string text = db_->errorText();
  sqlite3_reset(stmt_);
  throw Error(text);
}

int64_t Statement::execute() {
  while (step()) {
  }
  return sqlite3_changes64(db_->handle());
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int index) const {
  const char* n = sqlite3_column_name(stmt_, index);
  return n ? n : "";
}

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

Value Statement::value(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
    case SQLITE_NULL: return std::monostate{};
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
    }
  }
}

Value Statement::value(const std::string& name) const { return value(requireColumn(name)); }
bool Statement::isNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
bool Statement::isNull(const std::string& name) const { return isNull(requireColumn(name)); }
std::string Statement::text(int index) const { return toText(value(index)); }
std::string Statement::text(const std::string& name) const { return text(requireColumn(name)); }
std::optional<int64_t> Statement::integer(int index) const { return toInteger(value(index)); }
std::optional<int64_t> Statement::integer(const std::string& name) const {
  return integer(requireColumn(name));
}

// ---------------------------------------------------------------- Database

Database::Database(const std::string& path, OpenMode mode) { open(path, mode); }

Database::~Database() { close(); }

Database::Database(Database&& o) noexcept : db_(o.db_), path_(std::move(o.path_)) { o.db_ = nullptr; }

Database& Database::operator=(Database&& o) noexcept {
  if (this != &o) {
    close();
    db_ = o.db_;
    path_ = std::move(o.path_);
    o.db_ = nullptr;
  }
  return *this;
}

void Database::open(const std::string& path, OpenMode mode) {
  close();
  int flags = SQLITE_OPEN_READWRITE;
  if (mode == OpenMode::ReadWriteCreate) flags |= SQLITE_OPEN_CREATE;
  if (mode == OpenMode::ReadOnly) flags = SQLITE_OPEN_READONLY;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close(db);
    throw Error(text + ": " + path);
  }
  sqlite3_busy_timeout(db, 5000);
  db_ = db;
  path_ = path;
}

void Database::close() noexcept {
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

Statement Database::prepare(const std::string& sql) {
  if (!db_) throw Error("Die Datenbank ist nicht geöffnet");
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) throw Error(errorText());
  if (!stmt) throw Error("Leere Anweisung");
  return Statement(this, stmt);
}

Statement Database::prepareQuery(const std::string& sql) {
  Statement st = prepare(sql);
  if (!sqlite3_stmt_readonly(st.stmt_))
    throw Error("Die Anweisung würde die Datenbank ändern; hier sind nur lesende Abfragen erlaubt: " + sql);
  if (st.columnCount() == 0) throw Error("Die Anweisung ist keine Abfrage (sie liefert keine Spalten): " + sql);
  return st;
}

std::vector<std::string> Database::queryRows(const std::string& sql, std::string_view separator) {
  Statement st = prepareQuery(sql);
  std::vector<std::string> rows;
  while (st.step()) {
    std::string row;
    for (int i = 0; i < st.columnCount(); ++i) {
      if (i) row += separator;
      row += st.text(i);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void Database::exec(const std::string& sql) {
  if (!db_) throw Error("Die Datenbank ist nicht geöffnet");
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string text = err ? err : errorText();
    sqlite3_free(err);
    throw Error(text);
  }
}

int64_t Database::execute(const std::string& sql, std::initializer_list<Value> params) {
  Statement st = prepare(sql);
  st.bindAll(params);
  return st.execute();
}

std::optional<Value> Database::scalar(const std::string& sql, std::initializer_list<Value> params) {
  Statement st = prepare(sql);
  st.bindAll(params);
  if (!st.step()) return std::nullopt;
  return st.value(0);
}

int64_t Database::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::vector<std::string> Database::tables() const {
  std::vector<std::string> out;
  auto st = const_cast<Database*>(this)->prepare(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY rowid");
  while (st.step()) out.push_back(st.text(0));
  return out;
}

bool Database::hasTable(const std::string& name) const {
  const std::string key = lower(name);
  for (const auto& t : tables())
    if (lower(t) == key) return true;
  return false;
}

std::vector<std::string> Database::columns(const std::string& table) const {
  std::vector<std::string> out;
  auto st = const_cast<Database*>(this)->prepare("SELECT name FROM pragma_table_info(?1)");
  st.bind(1, table);
  while (st.step()) out.push_back(st.text(0));
  return out;
}

std::string Database::errorText() const { return db_ ? sqlite3_errmsg(db_) : "Die Datenbank ist nicht geöffnet"; }

Database::Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN"); }

Database::Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Database::Transaction::commit() {
  db_.exec("COMMIT");
  done_ = true;
}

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
