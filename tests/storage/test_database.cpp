// The database layer, each case run against every backend: SQLite directly
// and SQLite through ODBC. Parameters, nulls, rows by name and position,
// user tables, transactions, error texts, texts beyond ASCII and Jet's
// column width, quoted names, and the creation statements of the
// project-database tables.
#include <gtest/gtest.h>

#include "foundation/storage/sql/database.h"
#include "foundation/storage/sql/project_schema.h"
#include "tests/storage/database_backends.h"
#include "tests/support/temp_dir.h"

namespace kx::sql {
namespace {

// The tests run the same statements against SQLite opened directly and through ODBC, so that both
// ways give the same values, counts and errors. The test parameter supplies the reason to skip and
// the function that opens a file; SetUp asks for the first before it uses the second. Each test
// gets a new database file with an empty Objektphotos table, which it then fills and reads through
// db. Failures arrive as Error, and errorOf turns them into text that can be searched.
class SqlDatabase : public ::testing::TestWithParam<backends::BackendCase> {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and gtest then leaves out the test body, so nothing tries to
    // connect through a driver that is not installed.
    if (const std::string why = GetParam().missing(); !why.empty()) GTEST_SKIP() << why;
    open(db, dir.file("projekt.db"));
    db.exec("CREATE TABLE Objektphotos (PKEY INTEGER, KARTIXID INTEGER, PhotoID INTEGER, Hauptphoto TEXT)");
  }
  void open(Database& d, const std::string& file, OpenMode mode = OpenMode::ReadWriteCreate) {
    GetParam().open(d, file, mode);
  }
  // Only Error is caught; another exception passes through and fails the test. The text returned
  // when nothing was thrown contains none of the searched messages, so a missing error fails the
  // caller's comparison too.
  std::string errorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const Error& e) {
      return e.what();
    }
    return "(kein Fehler)";
  }
  // Members are destroyed in reverse order, so db goes before the directory that holds its file.
  test::TempDir dir;
  Database db;
};

TEST_P(SqlDatabase, ParametersByPositionAndByName) {
  db.execute("INSERT INTO Objektphotos VALUES (?, ?, ?, ?)", {int64_t(1), int64_t(100), int64_t(-1), "FALSCH"});
  auto st = db.prepare("INSERT INTO Objektphotos VALUES (:pkey, @kartixid, $photo, :haupt)");
  // The prefix may be given, left out or even differ: "@haupt" finds the parameter written
  // ":haupt". An unknown name throws, as checked below.
  st.bind(":pkey", int64_t(2)).bind("kartixid", int64_t(100)).bind("photo", int64_t(-2)).bind("@haupt", "WAHR");
  EXPECT_EQ(st.execute(), 1);
  EXPECT_THROW(st.bind("fehlt", int64_t(1)), Error);

  // The name :id takes number 1, so ?2 is the second parameter. Both rows have KARTIXID 100 and
  // the photo numbers -1 and -2, which makes the count 2.
  auto count = db.prepare("SELECT COUNT(*) FROM Objektphotos WHERE KARTIXID = :id AND PhotoID < ?2");
  count.bind("id", int64_t(100)).bind(2, int64_t(0));
  ASSERT_TRUE(count.step());
  EXPECT_EQ(count.integer(0), 2);
  // A value that looks like SQL stays a value.
  db.execute("INSERT INTO Objektphotos VALUES (3, 101, 5, ?)", {"x'); DROP TABLE Objektphotos; --"});
  EXPECT_TRUE(db.hasTable("Objektphotos"));
  EXPECT_EQ(toText(*db.scalar("SELECT Hauptphoto FROM Objektphotos WHERE PKEY = 3")),
            "x'); DROP TABLE Objektphotos; --");
}

TEST_P(SqlDatabase, NullsAndRowsByNameAndPosition) {
  db.execute("INSERT INTO Objektphotos VALUES (?, ?, ?, ?)", {int64_t(1), int64_t(100), null(), "Größe"});
  auto st = db.prepare("SELECT PKEY, KARTIXID, PhotoID, Hauptphoto FROM Objektphotos");
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.columnCount(), 4);
  // Column names are matched without regard to case. For an unknown name columnIndex gives -1,
  // while value throws.
  EXPECT_EQ(st.columnIndex("photoid"), 2);
  EXPECT_EQ(st.columnIndex("fehlt"), -1);
  EXPECT_TRUE(st.isNull("PhotoID"));
  EXPECT_TRUE(st.isNull(2));
  // As text a null reads like an empty string, so isNull is needed to tell the two apart; as an
  // integer it gives nullopt.
  EXPECT_EQ(st.text("PhotoID"), "");
  EXPECT_EQ(st.integer("PhotoID"), std::nullopt);
  EXPECT_EQ(st.integer("kartixid"), 100);
  EXPECT_EQ(st.text(3), "Größe");
  EXPECT_THROW(st.value("fehlt"), Error);
  EXPECT_FALSE(st.step());
  // No row at all gives nullopt here.
  EXPECT_EQ(db.scalar("SELECT PKEY FROM Objektphotos WHERE PKEY = ?", {int64_t(9)}), std::nullopt);
}

TEST_P(SqlDatabase, UserTablesLeaveTheSystemTablesOut) {
  db.exec(schema::kCreateLifecycle);  // AUTOINCREMENT makes SQLite's own sqlite_sequence table
  db.exec("CREATE TABLE Zweite (A INTEGER)");
  // The expected order is that of creation; by the alphabet KX_SYS_LIFECYCLE would come first.
  EXPECT_EQ(db.tables(), (std::vector<std::string>{"Objektphotos", "KX_SYS_LIFECYCLE", "Zweite"}));
  EXPECT_TRUE(db.hasTable("kx_sys_lifecycle"));
  EXPECT_FALSE(db.hasTable("sqlite_sequence"));
}

TEST_P(SqlDatabase, TransactionsCommitOrRollBack) {
  {
    Database::Transaction tx(db);
    db.execute("INSERT INTO Objektphotos (PKEY) VALUES (1)");
    tx.commit();
  }
  {
    // Leaving the scope without commit() makes the destructor roll back, so the row with PKEY 2
    // disappears.
    Database::Transaction tx(db);
    db.execute("INSERT INTO Objektphotos (PKEY) VALUES (2)");
  }  // no commit: rolled back
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Objektphotos").value(), Value(int64_t(1)));
  // A second connection sees committed data alone, which shows that the first row reached the file
  // and the second did not.
  Database other;
  open(other, dir.file("projekt.db"), OpenMode::ReadOnly);
  EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM Objektphotos").value(), Value(int64_t(1)));
}

TEST_P(SqlDatabase, FailedStatementsCarryTheDatabasesErrorText) {
  // SQLite finds the fault when preparing, an ODBC driver may find it only when the statement runs.
  EXPECT_NE(errorOf([&] { db.execute("SELEKT * FROM Objektphotos"); }).find("syntax error"), std::string::npos);
  EXPECT_NE(errorOf([&] { db.execute("SELECT * FROM Fehlt"); }).find("no such table: Fehlt"), std::string::npos);
  db.exec(schema::kCreateFotos);
  db.exec(schema::kCreateFotosPrimaryKey);
  db.execute("INSERT INTO Fotos (FotoID) VALUES (?)", {int64_t(-1)});
  // FotoID -1 is already in the table, so the unique index refuses it. The message must name the
  // table and the column.
  EXPECT_NE(errorOf([&] { db.execute("INSERT INTO Fotos (FotoID) VALUES (?)", {int64_t(-1)}); })
                .find("UNIQUE constraint failed: Fotos.FotoID"),
            std::string::npos);
  // The connection stays usable after a failure.
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Fotos").value(), Value(int64_t(1)));
  // A Database that was never opened has to throw when a statement is prepared.
  Database closed;
  EXPECT_THROW(closed.prepare("SELECT 1"), Error);
  Database missing;
  // ReadWrite does not ask for the file to be created, and its folders do not exist either.
  EXPECT_THROW(open(missing, dir.file("gibt/es/nicht.db"), OpenMode::ReadWrite), Error);
}

TEST_P(SqlDatabase, QueriesReadRowsAndNeverWrite) {
  db.execute("INSERT INTO Objektphotos VALUES (1, 100, 7, 'WAHR'), (2, 100, NULL, 'FALSCH')");
  // A null becomes an empty field between the separators: the second row has no PhotoID and gives
  // "2||FALSCH".
  EXPECT_EQ(db.queryRows("SELECT PKEY, PhotoID, Hauptphoto FROM Objektphotos ORDER BY PKEY", "|"),
            (std::vector<std::string>{"1|7|WAHR", "2||FALSCH"}));
  // A row holding an empty text is still a row and gives one empty string, whereas a query that
  // finds nothing gives an empty list.
  EXPECT_EQ(db.queryRows("SELECT '' ", "\t"), std::vector<std::string>{""});
  EXPECT_TRUE(db.queryRows("SELECT PKEY FROM Objektphotos WHERE 0", "|").empty());
  // Statements that would change something, or are no query, are refused before they run.
  const char* refused[] = {"DELETE FROM Objektphotos",
                           "UPDATE Objektphotos SET PhotoID = 0",
                           "INSERT INTO Objektphotos (PKEY) VALUES (3) RETURNING PKEY",
                           "CREATE TABLE Neu (A)",
                           "DROP TABLE Objektphotos",
                           "BEGIN",
                           "ATTACH DATABASE ':memory:' AS zweite"};
  // The word searched for belongs to the refusal message, so a statement that ran, or failed for
  // another reason without that word, fails the test. INSERT with RETURNING is in the list because
  // it yields rows like a query and still writes.
  for (const char* statement : refused) {
    EXPECT_NE(errorOf([&] { db.queryRows(statement, "|"); }).find("Anweisung"), std::string::npos) << statement;
  }
  // The two rows and the single table prove that nothing ran: the DELETE, INSERT, CREATE and DROP
  // above would each have changed one of these results.
  EXPECT_EQ(db.queryRows("SELECT COUNT(*) FROM Objektphotos", "|"), std::vector<std::string>{"2"});
  EXPECT_EQ(db.tables(), std::vector<std::string>{"Objektphotos"});
  EXPECT_NE(errorOf([&] { db.queryRows("SELECT * FROM Fehlt", "|"); }).find("no such table: Fehlt"), std::string::npos);
}

TEST_P(SqlDatabase, ProjectTablesAreCreatedWithTheirColumnsAndKeys) {
  db.exec(schema::kCreateFotos);
  db.exec(schema::kCreateFotosPrimaryKey);
  db.exec(schema::kCreateLifecycle);
  db.exec(schema::kCreateMappingObjRef);
  EXPECT_EQ(db.columns("Fotos"),
            (std::vector<std::string>{"FotoID", "Kurzname", "RW", "HW", "Blickrichtung", "Aufnahmedatum", "Quelle",
                                      "IsNew", "PicFileName", "Bildbeschreibung"}));
  EXPECT_EQ(db.columns("KX_SYS_LIFECYCLE"), (std::vector<std::string>{"ID", "KENNUNG", "OKL", "OKL_TYPE",
                                                                      "LC_CHANGE_TYPE", "ZEITSTEMPEL", "REL_TYPE"}));
  EXPECT_EQ(db.columns("MappingObjRef"), (std::vector<std::string>{"Kartixid", "DomainObjectId", "RefLevel"}));
  // The key is an index of its own, made by the second statement, which therefore has to run after
  // the table exists.
  EXPECT_EQ(db.scalar("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'Fotos'").value(),
            Value(std::string("PrimaryKey")));

  // A photo row with every kind of value, and one without coordinates.
  auto insert = db.prepare(
      "INSERT INTO Fotos (FotoID, Kurzname, RW, HW, Blickrichtung, Aufnahmedatum, Quelle, IsNew, PicFileName, "
      "Bildbeschreibung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bindAll({int64_t(-1), "Weiher", int64_t(3456789), int64_t(5678901), int64_t(45), "2024-05-01", "Feld",
                  int64_t(3), "KXFoto1.jpg", "Ufer mit Röhricht"});
  insert.execute();
  // SQLite refuses new values on a statement that has been run and not reset.
  insert.reset();
  // SQLite keeps bound values across a reset, so the nulls are bound explicitly; otherwise the
  // first photo's coordinates could end up in this row.
  insert.bindAll({int64_t(-2), "ohne", null(), null(), null(), null(), null(), int64_t(3), "KXFoto2.jpg", null()});
  insert.execute();
  auto read = db.prepare("SELECT * FROM Fotos WHERE FotoID = :id");
  read.bind("id", int64_t(-2));
  ASSERT_TRUE(read.step());
  EXPECT_TRUE(read.isNull("RW"));
  EXPECT_TRUE(read.isNull("Blickrichtung"));
  EXPECT_EQ(db.scalar("SELECT MIN(FotoID) FROM Fotos").value(), Value(int64_t(-2)));

  // The lifecycle table numbers its rows itself and keeps ID unique.
  db.execute("INSERT INTO KX_SYS_LIFECYCLE (KENNUNG, OKL) VALUES (?, ?)", {"B-1", int64_t(7)});
  db.execute("INSERT INTO KX_SYS_LIFECYCLE (KENNUNG, OKL) VALUES (?, ?)", {"B-2", int64_t(7)});
  // The rows were inserted without an ID and got 1 and 2. The explicit ID 1 below therefore
  // collides.
  EXPECT_EQ(db.lastInsertId(), 2);
  EXPECT_THROW(db.execute("INSERT INTO KX_SYS_LIFECYCLE (ID) VALUES (1)"), Error);

  db.execute("INSERT INTO MappingObjRef VALUES (?, ?, ?)", {int64_t(1), int64_t(2), int64_t(0)});
  // The statement empties the table, and execute returns the number of rows it removed, here 1.
  EXPECT_EQ(db.execute(schema::kEmptyMappingObjRef), 1);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM MappingObjRef").value(), Value(int64_t(0)));
}

TEST_P(SqlDatabase, ValuesComeBackAsTheyWentIn) {
  db.exec("CREATE TABLE Werte (I INTEGER, R REAL, T TEXT)");
  // The tree lies outside the basic Unicode plane: four bytes in UTF-8 and two units in UTF-16,
  // which a conversion on the ODBC path could damage.
  const std::string umlauts = "Größe äöü ÄÖÜ ß – Bäume 🌳";
  std::string long300(300, 'x');  // beyond Jet's 255-character text columns
  std::string long3000;
  while (long3000.size() < 3000) long3000 += "Röhricht-Ufer ";  // longer than one read of a text
  struct Case {
    const char* column;
    Value value;
  } cases[] = {
      {"I", int64_t(0)},
      {"I", int64_t(-1)},
      {"I", int64_t(INT32_MIN) - 1},
      {"I", int64_t(INT64_MAX)},
      {"R", 2.5},
      {"R", -1e-300},
      {"T", std::string()},
      {"T", umlauts},
      {"T", long300},
      {"T", long3000},
      {"T", std::string("x'); DROP TABLE Werte; --")},
      {"T", null()},
  };
  // Each value is both written and used in the WHERE clause, so it must survive as a parameter in
  // both directions. The table is emptied first, which leaves exactly one row to find.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + toText(c.value).substr(0, 40));
    db.execute("DELETE FROM Werte");
    db.execute(std::string("INSERT INTO Werte (") + c.column + ") VALUES (?)", {c.value});
    auto st = db.prepare(std::string("SELECT ") + c.column + " FROM Werte WHERE " + c.column +
                         (isNull(c.value) ? " IS NULL" : " = ?"));
    // Nothing equals null in SQL, so that case is searched with IS NULL, and its statement has no
    // parameter to bind.
    if (!isNull(c.value)) st.bind(1, c.value);
    ASSERT_TRUE(st.step());
    // The comparison is between Values, so the empty string has to come back as text and not as
    // null.
    EXPECT_EQ(st.value(0), c.value);
    EXPECT_FALSE(st.step());
  }
}

TEST_P(SqlDatabase, ParametersAreNumberedAlikeOnEveryBackend) {
  db.execute("INSERT INTO Objektphotos VALUES (1, 100, 7, 'WAHR'), (2, 200, 7, 'FALSCH'), (3, 100, 8, NULL)");
  // One name used twice is one parameter; "?" after "?2" is number 3.
  auto st = db.prepare(
      "SELECT COUNT(*) FROM Objektphotos WHERE (KARTIXID = :id OR PKEY * 100 = :id) AND PhotoID = ?2 AND PKEY < ?");
  // :id is number 1 in both places, ?2 is 2 and the last ? is 3. Row 1 fits; row 2 has neither
  // KARTIXID 100 nor PKEY 1, and row 3 has PhotoID 8, so the count is 1.
  st.bind("id", int64_t(100)).bind(2, int64_t(7)).bind(3, int64_t(9));
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), 1);
  // A parameter left unbound is null; a literal holding "?" or ":x" is no parameter.
  auto unbound = db.prepare("SELECT COUNT(*) FROM Objektphotos WHERE Hauptphoto = ? OR Hauptphoto = '?:x'");
  ASSERT_TRUE(unbound.step());
  // A comparison with null is never true, and no row holds the literal text, so nothing is
  // counted.
  EXPECT_EQ(unbound.integer(0), 0);
  EXPECT_THROW(db.prepare("SELECT 1 FROM Objektphotos WHERE PKEY = ?").bind(2, int64_t(1)), Error);
}

TEST_P(SqlDatabase, ChangesCountTheRowsMet) {
  db.execute("INSERT INTO Objektphotos VALUES (1, 100, 7, 'WAHR'), (2, 100, 8, 'FALSCH'), (3, 300, 8, NULL)");
  // Row 2 already holds FALSCH and is counted all the same: the result is the number of rows met
  // by the WHERE clause, not of values that differ afterwards.
  EXPECT_EQ(db.execute("UPDATE Objektphotos SET Hauptphoto = ? WHERE KARTIXID = ?", {"FALSCH", int64_t(100)}), 2);
  EXPECT_EQ(db.execute("UPDATE Objektphotos SET Hauptphoto = ? WHERE KARTIXID = ?", {"FALSCH", int64_t(999)}), 0);
  EXPECT_EQ(db.execute("DELETE FROM Objektphotos WHERE PhotoID = ?", {int64_t(8)}), 2);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Objektphotos").value(), Value(int64_t(1)));
}

TEST_P(SqlDatabase, NamesQuotedByTheConnectionAreNamesOnly) {
  // Table and column names as the application definition may spell them.
  const char* names[] = {"Fotos", "Vit A", "Muffin/Bread", "Größe", "Zitat\"Name", "a'; DROP TABLE Objektphotos; --"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // quoteName has to double the quotation mark in Zitat"Name; otherwise the name would end early
    // and the rest would be read as SQL.
    const std::string table = db.quoteName(name), column = db.quoteName(std::string(name) + " Spalte");
    db.exec("CREATE TABLE " + table + " (" + column + " TEXT)");
    db.execute("INSERT INTO " + table + " (" + column + ") VALUES (?)", {name});
    EXPECT_EQ(toText(db.scalar("SELECT " + column + " FROM " + table).value()), name);
    // hasTable and columns take the bare name, not the quoted one.
    EXPECT_TRUE(db.hasTable(name));
    EXPECT_EQ(db.columns(name), std::vector<std::string>{std::string(name) + " Spalte"});
  }
  EXPECT_TRUE(db.hasTable("Objektphotos"));
}

TEST_P(SqlDatabase, OneTransactionAtATime) {
  Database::Transaction tx(db);
  // The second constructor throws, so its destructor never runs and cannot roll back the first
  // transaction, which goes on and commits.
  EXPECT_THROW({ Database::Transaction second(db); }, Error);
  db.execute("INSERT INTO Objektphotos (PKEY) VALUES (1)");
  tx.commit();
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Objektphotos").value(), Value(int64_t(1)));
}

// gtest appends the returned name to each test's name and accepts just letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Backends, SqlDatabase, ::testing::Values(backends::kSqliteDirect, backends::kSqliteOdbc),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::sql
