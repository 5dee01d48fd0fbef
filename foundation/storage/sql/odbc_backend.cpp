// The ODBC backend: a connection through the ODBC driver manager (unixODBC
// on Linux, the system's on Windows). Values are bound with
// SQLBindParameter, never spliced, and travel as UTF-16 (SQL_C_WCHAR), which
// the drivers convert themselves. Statement texts, names and messages go
// through the wide functions where the driver manager converts them right
// (Windows), else as UTF-8 through the narrow ones (odbc_text_*.cpp). The
// driver's dialect decides how names are quoted and how the key of the last
// inserted row is asked for.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/platform/codepage.h"
#include "foundation/storage/sql/backend.h"
#include "foundation/storage/sql/odbc_api.h"
#include "foundation/storage/sql/sql_text.h"

namespace kx::sql::backend {

// Whether this system's driver manager converts wide texts right for every
// driver (odbc_text_*.cpp).
bool odbcWideText();

namespace {

// The SQL a driver speaks, as far as this layer cares.
enum class Dialect { Jet, Sqlite, Other };

// Whether statement texts, names and messages go through the wide functions.
const bool kWide = odbcWideText();

std::u16string wide(std::string_view utf8) { return cp::utf8ToUtf16(utf8); }

SQLWCHAR* wptr(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

std::string narrow(const SQLWCHAR* p, size_t chars) {
  return cp::utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(p), chars));
}

// A text for the driver manager in both forms: UTF-16 for the wide
// functions, UTF-8 for the narrow ones.
struct CallText {
  explicit CallText(std::string_view utf8) : a(utf8), w(wide(utf8)) {}
  SQLCHAR* narrowPtr() { return reinterpret_cast<SQLCHAR*>(a.data()); }
  SQLWCHAR* widePtr() { return wptr(w); }
  template <class Length>
  Length narrowLength() const { return static_cast<Length>(a.size()); }
  template <class Length>
  Length wideLength() const { return static_cast<Length>(w.size()); }
  std::string a;
  std::u16string w;
};

// A text the driver manager wrote into a buffer: length in characters (wide)
// or bytes (narrow), cut to the buffer.
std::string written(const SQLWCHAR* buffer, size_t room, SQLLEN length) {
  return narrow(buffer, std::min<size_t>(static_cast<size_t>(std::max<SQLLEN>(length, 0)), room - 1));
}
std::string written(const SQLCHAR* buffer, size_t room, SQLLEN length) {
  return std::string(reinterpret_cast<const char*>(buffer),
                     std::min<size_t>(static_cast<size_t>(std::max<SQLLEN>(length, 0)), room - 1));
}

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The driver's diagnostic texts of a handle, joined by "; ".
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::string message;
    if (kWide) {
      SQLWCHAR state[6] = {}, text[1024] = {};
      if (!ok(SQLGetDiagRecW(type, handle, record, state, &native, text, static_cast<SQLSMALLINT>(std::size(text)),
                             &length)))
        break;
      message = written(text, std::size(text), length);
    } else {
      SQLCHAR state[6] = {}, text[2048] = {};
      if (!ok(SQLGetDiagRec(type, handle, record, state, &native, text, static_cast<SQLSMALLINT>(std::size(text)),
                            &length)))
        break;
      message = written(text, std::size(text), length);
    }
    if (!out.empty()) out += "; ";
    out += message;
  }
  return out;
}

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class OdbcConnection;

// A statement handle that is freed with its owner.
class Handle {
 public:
  explicit Handle(SQLHDBC dbc);
  ~Handle() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  SQLHSTMT get() const { return h_; }
  // Throws Error with the statement's diagnostics unless rc is a success.
  void check(SQLRETURN rc, const char* what) const {
    if (ok(rc)) return;
    std::string text = diagnostics(SQL_HANDLE_STMT, h_);
    throw Error(text.empty() ? std::string(what) + " ist fehlgeschlagen" : text);
  }

 private:
  SQLHSTMT h_ = SQL_NULL_HSTMT;
};

Handle::Handle(SQLHDBC dbc) {
  if (!ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_))) {
    std::string text = diagnostics(SQL_HANDLE_DBC, dbc);
    throw Error(text.empty() ? "Keine Anweisung auf der Verbindung möglich" : text);
  }
}

// Reads a column with SQLGetData in pieces of N units into Out (a string of
// units of the same size) until the driver has given all of it; std::nullopt
// for NULL. Text pieces end in a terminator the driver writes (so a full
// piece holds N - 1 units), byte pieces do not.
template <typename Out, typename Unit, size_t N>
std::optional<Out> readPieces(const Handle& h, SQLUSMALLINT column, SQLSMALLINT cType) {
  static_assert(sizeof(typename Out::value_type) == sizeof(Unit));
  const bool terminated = cType != SQL_C_BINARY;
  Out all;
  Unit buffer[N];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(h.get(), column, cType, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) break;
    h.check(rc, "SQLGetData");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    const size_t room = terminated ? N - 1 : N;
    size_t units = room;
    if (indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) / sizeof(Unit) < room)
      units = static_cast<size_t>(indicator) / sizeof(Unit);
    all.append(reinterpret_cast<const typename Out::value_type*>(buffer), units);
    if (rc == SQL_SUCCESS) break;  // with info: truncated, more to come
  }
  return all;
}

// A column or field of the current row as text (read as UTF-16); nullopt
// when it is null.
std::optional<std::string> readText(const Handle& h, SQLUSMALLINT column) {
  const auto units = readPieces<std::u16string, SQLWCHAR, 512>(h, column, SQL_C_WCHAR);
  if (!units) return std::nullopt;
  return cp::utf16ToUtf8(*units);
}

std::optional<std::string> readBytes(const Handle& h, SQLUSMALLINT column) {
  return readPieces<std::string, char, 4096>(h, column, SQL_C_BINARY);
}

// A prepared statement. Parameters are kept by the number the statement's
// spelling gives them and bound to the plain markers when it runs.
class OdbcCursor : public Cursor {
 public:
  OdbcCursor(SQLHDBC dbc, bool bigIntegers, const std::string& sql)
      : h_(dbc), bigIntegers_(bigIntegers), source_(sql), markers_(text::plainMarkers(sql)) {
    for (int n : markers_.numbers)
      if (n < 1) throw Error("Ungültige Parameternummer in der Anweisung: " + sql);
    params_.resize(static_cast<size_t>(markers_.count));
    CallText t(markers_.sql);
    h_.check(kWide ? SQLPrepareW(h_.get(), t.widePtr(), t.wideLength<SQLINTEGER>())
                   : SQLPrepare(h_.get(), t.narrowPtr(), t.narrowLength<SQLINTEGER>()),
             "SQLPrepare");
  }

  int parameterIndex(const std::string& name) const override {
    for (const auto& [n, number] : markers_.names)
      if (n == name) return number;
    return 0;
  }

  void bind(int position, const Value& v) override {
    if (position < 1 || position > markers_.count)
      throw Error("Die Anweisung hat keinen Parameter " + std::to_string(position));
    params_[static_cast<size_t>(position - 1)] = v;
  }

  bool step() override {
    if (!executed_) run();
    if (done_) return false;
    const SQLRETURN rc = SQLFetch(h_.get());
    if (rc == SQL_NO_DATA) {
      done_ = true;
      return false;
    }
    h_.check(rc, "SQLFetch");
    readRow();
    return true;
  }

  int64_t changes() const override { return changes_; }

  void reset() override {
    SQLFreeStmt(h_.get(), SQL_CLOSE);
    executed_ = done_ = false;
    row_.clear();
  }

  int columnCount() const override {
    if (!described_) describe();
    return static_cast<int>(names_.size());
  }

  std::string columnName(int index) const override {
    if (!described_) describe();
    if (index < 0 || index >= static_cast<int>(names_.size())) return {};
    return names_[static_cast<size_t>(index)];
  }

  Value value(int index) const override {
    if (index < 0 || index >= static_cast<int>(row_.size()))
      throw Error("Keine Spalte " + std::to_string(index) + " in der aktuellen Zeile");
    return row_[static_cast<size_t>(index)];
  }

  bool readOnly() const override { return text::isPlainQuery(source_); }
  // Drivers may describe the result only once the statement ran; a SELECT has one.
  bool query() const override { return text::isPlainQuery(source_); }

 private:
  void run() {
    SQLFreeStmt(h_.get(), SQL_CLOSE);
    SQLFreeStmt(h_.get(), SQL_RESET_PARAMS);
    const size_t n = markers_.numbers.size();
    // Buffers the driver reads while the statement runs: sized once, so no
    // element moves after it is bound.
    texts_.assign(n, {});
    integers_.assign(n, 0);
    reals_.assign(n, 0);
    indicators_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) bindMarker(i, params_[static_cast<size_t>(markers_.numbers[i] - 1)]);
    const SQLRETURN rc = SQLExecute(h_.get());
    if (rc != SQL_NO_DATA) h_.check(rc, "SQLExecute");  // NO_DATA: a change that met no row
    SQLLEN rows = 0;
    changes_ = ok(SQLRowCount(h_.get(), &rows)) && rows > 0 ? rows : 0;
    executed_ = true;
    described_ = false;
    describe();
    done_ = names_.empty();
  }

  void bindMarker(size_t i, const Value& v) {
    const auto number = static_cast<SQLUSMALLINT>(i + 1);
    SQLLEN& indicator = indicators_[i];
    SQLRETURN rc;
    if (auto p = std::get_if<int64_t>(&v)) {
      integers_[i] = *p;
      // Jet has no 64-bit integer type: what fits in 32 bits travels as such.
      const bool small = *p >= INT32_MIN && *p <= INT32_MAX;
      if (small) {
        const auto v32 = static_cast<int32_t>(*p);
        std::memcpy(&integers_[i], &v32, sizeof v32);
      }
      rc = SQLBindParameter(h_.get(), number, SQL_PARAM_INPUT, small ? SQL_C_SLONG : SQL_C_SBIGINT,
                            small ? SQL_INTEGER : SQL_BIGINT, 0, 0, &integers_[i], 0, &indicator);
    } else if (auto p = std::get_if<double>(&v)) {
      reals_[i] = *p;
      rc = SQLBindParameter(h_.get(), number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reals_[i], 0,
                            &indicator);
    } else if (auto p = std::get_if<std::string>(&v)) {
      texts_[i] = wide(*p);
      const size_t chars = texts_[i].size();
      indicator = static_cast<SQLLEN>(chars * sizeof(SQLWCHAR));
      // Jet's text columns hold 255 characters; longer texts go as memo.
      rc = SQLBindParameter(h_.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR,
                            chars > 255 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, std::max<size_t>(chars, 1), 0,
                            wptr(texts_[i]), indicator, &indicator);
    } else {
      indicator = SQL_NULL_DATA;
      rc = SQLBindParameter(h_.get(), number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0,
                            &indicator);
    }
    h_.check(rc, "SQLBindParameter");
  }

  void describe() const {
    names_.clear();
    types_.clear();
    SQLSMALLINT count = 0;
    if (!ok(SQLNumResultCols(h_.get(), &count))) count = 0;
    for (SQLSMALLINT c = 1; c <= count; ++c) {
      SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      const auto column = static_cast<SQLUSMALLINT>(c);
      if (kWide) {
        SQLWCHAR name[256] = {};
        h_.check(SQLDescribeColW(h_.get(), column, name, static_cast<SQLSMALLINT>(std::size(name)), &length, &type,
                                 &size, &digits, &nullable),
                 "SQLDescribeCol");
        names_.push_back(written(name, std::size(name), length));
      } else {
        SQLCHAR name[512] = {};
        h_.check(SQLDescribeCol(h_.get(), column, name, static_cast<SQLSMALLINT>(std::size(name)), &length, &type,
                                &size, &digits, &nullable),
                 "SQLDescribeCol");
        names_.push_back(written(name, std::size(name), length));
      }
      types_.push_back(type);
    }
    described_ = true;
  }

  void readRow() {
    row_.clear();
    for (size_t i = 0; i < types_.size(); ++i) row_.push_back(readValue(static_cast<SQLUSMALLINT>(i + 1), types_[i]));
  }

  Value readValue(SQLUSMALLINT column, SQLSMALLINT type) {
    SQLLEN indicator = 0;
    switch (type) {
      case SQL_INTEGER:
        // SQLite's integers are 64 bits whatever the column says.
        if (bigIntegers_) return readBigInteger(column);
        [[fallthrough]];
      case SQL_BIT:
      case SQL_TINYINT:
      case SQL_SMALLINT: {
        // 32 bits as the C type every driver converts to (MDB Tools knows no 64-bit one).
        SQLINTEGER v = 0;
        h_.check(SQLGetData(h_.get(), column, SQL_C_SLONG, &v, sizeof v, &indicator), "SQLGetData");
        if (indicator == SQL_NULL_DATA) return std::monostate{};
        return int64_t{v};
      }
      case SQL_BIGINT:
        return readBigInteger(column);
      case SQL_REAL:
      case SQL_FLOAT:
      case SQL_DOUBLE: {
        double v = 0;
        h_.check(SQLGetData(h_.get(), column, SQL_C_DOUBLE, &v, sizeof v, &indicator), "SQLGetData");
        if (indicator == SQL_NULL_DATA) return std::monostate{};
        return v;
      }
      case SQL_NUMERIC:
      case SQL_DECIMAL: {
        // Currency and decimals: whole numbers as integers, others as reals.
        const auto t = readText(h_, column);
        if (!t) return std::monostate{};
        if (auto i = toInteger(*t)) return *i;
        char* end = nullptr;
        const double d = std::strtod(t->c_str(), &end);
        return end && *end == '\0' ? Value(d) : Value(*t);
      }
      case SQL_BINARY:
      case SQL_VARBINARY:
      case SQL_LONGVARBINARY: {
        const auto b = readBytes(h_, column);
        return b ? Value(*b) : Value(std::monostate{});
      }
      default: {
        const auto t = readText(h_, column);
        return t ? Value(*t) : Value(std::monostate{});
      }
    }
  }

  Value readBigInteger(SQLUSMALLINT column) {
    int64_t v = 0;
    SQLLEN indicator = 0;
    h_.check(SQLGetData(h_.get(), column, SQL_C_SBIGINT, &v, sizeof v, &indicator), "SQLGetData");
    if (indicator == SQL_NULL_DATA) return std::monostate{};
    return v;
  }

  Handle h_;
  bool bigIntegers_;
  std::string source_;
  text::Markers markers_;
  std::vector<Value> params_;
  bool executed_ = false, done_ = false;
  int64_t changes_ = 0;
  mutable bool described_ = false;
  mutable std::vector<std::string> names_;
  mutable std::vector<SQLSMALLINT> types_;
  std::vector<Value> row_;
  std::vector<std::u16string> texts_;
  std::vector<int64_t> integers_;
  std::vector<double> reals_;
  std::vector<SQLLEN> indicators_;
};

class OdbcConnection : public Connection {
 public:
  OdbcConnection(const std::string& connectionString, OpenMode mode) {
    if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) throw Error("ODBC ist nicht verfügbar");
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!ok(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
      const std::string text = diagnostics(SQL_HANDLE_ENV, env_);
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      throw Error(text.empty() ? "ODBC ist nicht verfügbar" : text);
    }
    if (mode == OpenMode::ReadOnly)
      SQLSetConnectAttr(dbc_, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    CallText t(connectionString);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc =
        kWide ? SQLDriverConnectW(dbc_, nullptr, t.widePtr(), t.wideLength<SQLSMALLINT>(), nullptr, 0, &outLength,
                                  SQL_DRIVER_NOPROMPT)
              : SQLDriverConnect(dbc_, nullptr, t.narrowPtr(), t.narrowLength<SQLSMALLINT>(), nullptr, 0, &outLength,
                                 SQL_DRIVER_NOPROMPT);
    if (!ok(rc)) {
      std::string text = diagnostics(SQL_HANDLE_DBC, dbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
      SQLFreeHandle(SQL_HANDLE_ENV, env_);
      throw Error(text.empty() ? "Die ODBC-Verbindung ließ sich nicht öffnen" : text);
    }
    connected_ = true;
    const std::string dbms = upper(info(SQL_DBMS_NAME));
    const std::string driver = upper(info(SQL_DRIVER_NAME));
    if (dbms.find("ACCESS") != std::string::npos || dbms.find("MDB") != std::string::npos ||
        driver.find("MDB") != std::string::npos ||
        driver.find("ACE") != std::string::npos || driver.find("ODBCJT") != std::string::npos)
      dialect_ = Dialect::Jet;
    else if (dbms.find("SQLITE") != std::string::npos)
      dialect_ = Dialect::Sqlite;
    quote_ = info(SQL_IDENTIFIER_QUOTE_CHAR);
  }

  ~OdbcConnection() override {
    if (inTransaction_) {
      SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
      SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
    if (connected_) SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }

  std::unique_ptr<Cursor> prepare(const std::string& sql) override {
    if (text::splitStatements(sql).empty()) throw Error("Leere Anweisung");
    return std::make_unique<OdbcCursor>(dbc_, dialect_ == Dialect::Sqlite, sql);
  }

  void exec(const std::string& sql) override {
    for (const auto& statement : text::splitStatements(sql)) {
      Handle h(dbc_);
      CallText t(statement);
      const SQLRETURN rc = kWide ? SQLExecDirectW(h.get(), t.widePtr(), t.wideLength<SQLINTEGER>())
                                 : SQLExecDirect(h.get(), t.narrowPtr(), t.narrowLength<SQLINTEGER>());
      if (rc != SQL_NO_DATA) h.check(rc, "SQLExecDirect");
    }
  }

  int64_t lastInsertId() override {
    const char* query = dialect_ == Dialect::Jet      ? "SELECT @@IDENTITY"
                        : dialect_ == Dialect::Sqlite ? "SELECT last_insert_rowid()"
                                                      : nullptr;
    if (!query) throw Error("Der ODBC-Treiber nennt den Schlüssel der zuletzt eingefügten Zeile nicht");
    OdbcCursor cursor(dbc_, dialect_ == Dialect::Sqlite, query);
    if (!cursor.step()) return 0;
    return toInteger(cursor.value(0)).value_or(0);
  }

  std::vector<std::string> tables() override {
    // The SQLite driver's catalog functions lose letters beyond ASCII; its
    // queries do not.
    if (dialect_ == Dialect::Sqlite) return firstColumn(kSqliteTables, nullptr);
    Handle h(dbc_);
    CallText type("TABLE");
    h.check(kWide ? SQLTablesW(h.get(), nullptr, 0, nullptr, 0, nullptr, 0, type.widePtr(), type.wideLength<SQLSMALLINT>())
                  : SQLTables(h.get(), nullptr, 0, nullptr, 0, nullptr, 0, type.narrowPtr(),
                              type.narrowLength<SQLSMALLINT>()),
            "SQLTables");
    std::vector<std::string> out;
    while (fetch(h))
      if (auto name = readText(h, 3); name && !systemTable(*name)) out.push_back(*name);
    return out;
  }

  std::vector<std::string> columns(const std::string& table) override {
    if (dialect_ == Dialect::Sqlite) return firstColumn(kSqliteColumns, &table);
    Handle h(dbc_);
    // The table argument is a pattern ("_" and "%" match any character):
    // rows of other tables it matches are left out below.
    CallText t(table);
    h.check(kWide ? SQLColumnsW(h.get(), nullptr, 0, nullptr, 0, t.widePtr(), t.wideLength<SQLSMALLINT>(), nullptr, 0)
                  : SQLColumns(h.get(), nullptr, 0, nullptr, 0, t.narrowPtr(), t.narrowLength<SQLSMALLINT>(), nullptr,
                               0),
            "SQLColumns");
    std::vector<std::string> out;
    const std::string key = upper(table);
    while (fetch(h)) {
      const auto owner = readText(h, 3);
      const auto name = readText(h, 4);
      if (owner && name && upper(*owner) == key) out.push_back(*name);
    }
    return out;
  }

  std::string errorText() const override { return diagnostics(SQL_HANDLE_DBC, dbc_); }

  void begin() override {
    if (inTransaction_) throw Error("Es läuft bereits eine Transaktion");
    check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    inTransaction_ = true;
  }
  void commit() override { end(SQL_COMMIT); }
  void rollback() override { end(SQL_ROLLBACK); }

  std::string quoteName(const std::string& name) const override {
    if (dialect_ == Dialect::Jet) {
      // Access names cannot hold a closing bracket; nothing else needs escaping.
      if (name.find(']') != std::string::npos) throw Error("Der Name " + name + " enthält das Zeichen ]");
      return "[" + name + "]";
    }
    if (dialect_ == Dialect::Sqlite) return quoteIdentifier(name);
    const std::string q = quote_.empty() || quote_ == " " ? "\"" : quote_;
    std::string out = q;
    for (size_t i = 0; i < name.size(); ++i) {
      if (name.compare(i, q.size(), q) == 0) out += q;
      out += name[i];
    }
    return out + q;
  }

  Backend kind() const override { return Backend::Odbc; }

 private:

  // Tables the database keeps for itself that a driver may list as user tables.
  bool systemTable(const std::string& name) const {
    const std::string key = upper(name);
    if (dialect_ == Dialect::Sqlite) return key.rfind("SQLITE_", 0) == 0;
    if (dialect_ == Dialect::Jet) return key.rfind("MSYS", 0) == 0 || key.rfind("~", 0) == 0;
    return false;
  }

  bool fetch(const Handle& h) {
    const SQLRETURN rc = SQLFetch(h.get());
    if (rc == SQL_NO_DATA) return false;
    h.check(rc, "SQLFetch");
    return true;
  }

  void end(SQLSMALLINT completion) {
    if (!inTransaction_) throw Error("Es läuft keine Transaktion");
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
    inTransaction_ = false;
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    check(rc);
  }

  void check(SQLRETURN rc) const {
    if (ok(rc)) return;
    const std::string text = errorText();
    throw Error(text.empty() ? "Die ODBC-Verbindung meldet einen Fehler" : text);
  }

  std::string info(SQLUSMALLINT what) const {
    SQLSMALLINT length = 0;  // in bytes, both ways
    if (kWide) {
      SQLWCHAR buffer[256] = {};
      if (!ok(SQLGetInfoW(dbc_, what, buffer, sizeof buffer, &length))) return {};
      return written(buffer, std::size(buffer), length / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)));
    }
    SQLCHAR buffer[512] = {};
    if (!ok(SQLGetInfo(dbc_, what, buffer, sizeof buffer, &length))) return {};
    return written(buffer, std::size(buffer), length);
  }

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
  bool inTransaction_ = false;
  Dialect dialect_ = Dialect::Other;
  std::string quote_;
};

}  // namespace

std::unique_ptr<Connection> openOdbc(const std::string& connectionString, OpenMode mode) {
  return std::make_unique<OdbcConnection>(connectionString, mode);
}

}  // namespace kx::sql::backend
