// The database layer's ODBC side: how SQL text is read for ODBC (parameters,
// statement ends, read-only queries), how an Access file is recognised and
// opened, and an Access file read through MDB Tools' ODBC driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "foundation/storage/sql/database.h"
#include "foundation/storage/sql/jet_file.h"
#include "foundation/storage/sql/sql_text.h"
#include "tests/storage/database_backends.h"
#include "tests/support/temp_dir.h"

namespace kx::sql {
namespace {

// These tests cover what happens before and around an ODBC connection: SQL text is rewritten,
// split and judged without a database, then files are recognised by their header and opened by the
// matching route. The JetFile tests use made-up headers and change KX_ACCESS_ODBC_DRIVER, which
// belongs to the whole process and is therefore removed again before a test ends. The AccessSample
// tests read a real Access file and are skipped when the driver or the file is not there.
TEST(SqlText, ParametersBecomePlainMarkersWithTheirNumbers) {
  struct Case {
    const char* sql;
    const char* plain;
    std::vector<int> numbers;
  } cases[] = {
      {"SELECT * FROM t WHERE a = ? AND b = ?", "SELECT * FROM t WHERE a = ? AND b = ?", {1, 2}},
      {"VALUES (:a, @b, $c, :a)", "VALUES (?, ?, ?, ?)", {1, 2, 3, 1}},
      {"WHERE a = ?2 AND b = ? AND c = :x", "WHERE a = ? AND b = ? AND c = ?", {2, 3, 4}},
      // Literals, quoted names and comments keep what looks like a parameter.
      {"WHERE a = '?:x''@y' AND [b?] = \"c:d\" AND `e$f` = ?", "WHERE a = '?:x''@y' AND [b?] = \"c:d\" AND `e$f` = ?",
       {1}},
      {"SELECT 1 -- ist :x?\n, ? /* :y ? */", "SELECT 1 -- ist :x?\n, ? /* :y ? */", {1}},
      // Jet's identity and a time literal are no parameters.
      {"SELECT @@IDENTITY", "SELECT @@IDENTITY", {}},
      {"WHERE t = #12:30:00#", "WHERE t = #12:30:00#", {}},
      {"WHERE a = 'offen", "WHERE a = 'offen", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // numbers holds one entry for each marker, in order of appearance, and tells which parameter
    // it takes. In the second case :a comes back as 1, and in the third the ? after ?2 becomes 3
    // and :x becomes 4.
    const text::Markers m = text::plainMarkers(c.sql);
    EXPECT_EQ(m.sql, c.plain);
    EXPECT_EQ(m.numbers, c.numbers);
  }
  const text::Markers named = text::plainMarkers("WHERE a = :id OR b = @id OR c = :id");
  // Three markers belong to two parameters. The prefix is part of the name here, so :id and @id
  // are kept apart.
  EXPECT_EQ(named.count, 2);
  EXPECT_EQ(named.names, (std::vector<std::pair<std::string, int>>{{":id", 1}, {"@id", 2}}));
}

TEST(SqlText, StatementsEndAtSemicolonsOutsideQuotes) {
  // The semicolon inside the quotes does not split, surrounding blanks are trimmed, and the empty
  // statement between the two semicolons is dropped.
  EXPECT_EQ(text::splitStatements(" CREATE TABLE a (x); INSERT INTO a VALUES ('1;2');;\n"),
            (std::vector<std::string>{"CREATE TABLE a (x)", "INSERT INTO a VALUES ('1;2')"}));
  EXPECT_EQ(text::splitStatements("SELECT [a;b] -- c;d\nFROM t"),
            std::vector<std::string>{"SELECT [a;b] -- c;d\nFROM t"});
  EXPECT_TRUE(text::splitStatements(" ; ").empty());
}

TEST(SqlText, OnlyASelectThatWritesNothingIsAPlainQuery) {
  struct Case {
    const char* sql;
    bool plain;
  } cases[] = {
      {"SELECT * FROM t", true},
      {"  select a FROM t WHERE b = 'INTO';", true},
      {"SELECT [into] FROM t -- into\n", true},
      {"SELECT * INTO Neu FROM t", false},  // Jet makes a table
      {"SELECT 1; DELETE FROM t", false},
      {"DELETE FROM t", false},
      {"WITH x AS (SELECT 1) DELETE FROM t", false},
      {"/* SELECT */ UPDATE t SET a = 1", false},
      {"", false},
  };
  // One closing semicolon is allowed, but not a second statement after it. INTO counts against a
  // query unless it stands in a string, in brackets or in a comment.
  for (const auto& c : cases) EXPECT_EQ(text::isPlainQuery(c.sql), c.plain) << c.sql;
}

class JetFile : public ::testing::Test {
 protected:
  std::string fixture(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes unchanged on platforms that translate line ends, and the
    // temporary stream is closed before the path is returned.
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
    return dir.file(name);
  }
  kx::test::TempDir dir;
};

TEST_F(JetFile, RecognisedByTheHeaderAloneAtOffsetFour) {
  // The length 4 is required: without it the string would stop at the first zero byte and the text
  // would not begin at offset 4.
  const std::string jet = std::string("\x00\x01\x00\x00", 4) + "Standard Jet DB" + std::string(100, '\0');
  const std::string ace = std::string("\x00\x01\x00\x00", 4) + "Standard ACE DB" + std::string(100, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    bool jet;
  } cases[] = {
      {"Projekt.mdb", jet, true},
      {"Projekt.accdb", ace, true},
      {"Velano2Mapping.db", jet, true},  // the name does not count
      {"Projekt_sqlite.mdb", std::string("SQLite format 3") + std::string(100, '\0'), false},
      {"versetzt.mdb", std::string("\x00\x01\x00", 3) + jet, false},
      {"kurz.mdb", std::string("\x00\x01\x00\x00", 4) + "Standard Jet", false},
      {"leer.mdb", "", false},
  };
  // Neither the file extension nor the text alone decides. In "versetzt.mdb" three extra bytes
  // move the text to offset 7, and in "kurz.mdb" it is cut short, so both are refused.
  for (const auto& c : cases) EXPECT_EQ(isJetFile(fixture(c.name, c.bytes)), c.jet) << c.name;
  // A missing file and a directory give false and do not throw.
  EXPECT_FALSE(isJetFile(dir.file("fehlt.mdb")));
  EXPECT_FALSE(isJetFile(dir.path()));
}

TEST_F(JetFile, ConnectionStringNamesTheDriverAndKeepsThePathWhole) {
  ::setenv("KX_ACCESS_ODBC_DRIVER", "Access {Test}", 1);
  EXPECT_EQ(jetDriverName(), "Access {Test}");
  // Inside braces a closing brace is doubled and an opening one is not, so "Access {Test}" becomes
  // "{Access {Test}}}". This path has no special characters and stays without braces.
  EXPECT_EQ(jetConnectionString("/p/Projekt.mdb", OpenMode::ReadWrite),
            "Driver={Access {Test}}};DBQ=/p/Projekt.mdb;");
  // A semicolon would end the value and a brace could close it early, so this path is put in
  // braces and its own closing brace is doubled.
  EXPECT_EQ(jetConnectionString("C:\\Daten\\a;b=c}.mdb", OpenMode::ReadOnly),
            "Driver={Access {Test}}};DBQ={C:\\Daten\\a;b=c}}.mdb};ReadOnly=1;");
  ::unsetenv("KX_ACCESS_ODBC_DRIVER");
  EXPECT_EQ(jetDriverName(), "MDBTools");
}

TEST_F(JetFile, OpensThroughOdbcAndAnyOtherFileAsSqlite) {
  const std::string fake = fixture("Projekt.mdb", std::string("\x00\x01\x00\x00", 4) + "Standard Jet DB" +
                                                       std::string(200, '\0'));
  // A driver that does not exist: the open fails in the ODBC driver manager.
  ::setenv("KX_ACCESS_ODBC_DRIVER", "KeinSolcherTreiber", 1);
  try {
    Database db(fake, OpenMode::ReadOnly);
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    // The message has to contain the path, so that the user can see which file could not be
    // opened.
    EXPECT_NE(std::string(e.what()).find(": " + fake), std::string::npos) << e.what();
  }
  ::unsetenv("KX_ACCESS_ODBC_DRIVER");
  // This file does not exist yet and has no Jet header, so it is created as an SQLite database in
  // spite of its extension.
  Database sqlite(dir.file("Projekt2.mdb"));
  EXPECT_EQ(sqlite.backend(), Backend::Sqlite);
  EXPECT_NE(sqlite.handle(), nullptr);
  EXPECT_EQ(sqlite.quoteName("a\"b"), "\"a\"\"b\"");
}

// Read-only through MDB Tools' driver on a real Access file (tests/storage/
// access_sample.sh fetches it); what only Microsoft's driver can show is in
// docs/windows.md.
class AccessSample : public ::testing::Test {
 protected:
  void SetUp() override {
    if (backends::kMdbOdbcDriver.empty()) GTEST_SKIP() << "MDB Tools' ODBC driver (odbc-mdbtools) is not installed";
    file = backends::accessSample();
    if (file.empty())
      GTEST_SKIP() << "no Access sample file: run tests/storage/access_sample.sh install (npm package mdb 0.1.0)";
    // This sets the environment variables through which unixODBC finds the drivers, so it has to
    // come before the file is opened.
    backends::registerOdbcDrivers();
    db.open(file, OpenMode::ReadOnly);
  }
  std::string file;
  Database db;
};

TEST_F(AccessSample, OpensByItsHeaderAndListsItsTables) {
  EXPECT_EQ(db.backend(), Backend::Odbc);
  // On an ODBC connection there is no SQLite handle to give out.
  EXPECT_EQ(db.handle(), nullptr);
  const auto tables = db.tables();
  for (const char* t : {"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"})
    EXPECT_NE(std::find(tables.begin(), tables.end(), t), tables.end()) << t;
  // rfind with position 0 matches at the start of the name alone. Access begins the names of its
  // system tables with MSys.
  for (const auto& t : tables) EXPECT_NE(t.rfind("MSys", 0), 0u) << "system table listed: " << t;
  // "Protien" is how the column is spelled in the sample file, so it must not be corrected here.
  EXPECT_EQ(db.columns("Fruit"), (std::vector<std::string>{"Fruit", "Fiber", "Fat", "Protien", "Sugar", "Vit A",
                                                           "Vit C", "Vit B1", "Vit B2", "Vit B6", "Vit E"}));
}

TEST_F(AccessSample, NamesAreQuotedInBracketsAndRowsRead) {
  EXPECT_EQ(db.quoteName("Muffin/Bread"), "[Muffin/Bread]");
  // A closing bracket cannot be written inside a bracketed name, so quoteName refuses it, whereas
  // the SQLite side doubles its quotation mark.
  EXPECT_THROW(db.quoteName("a]b"), Error);
  EXPECT_EQ(db.queryRows("SELECT " + db.quoteName("fruit") + " FROM " + db.quoteName("Muffin/Bread") +
                             " WHERE fruit = 'Fig'",
                         "|"),
            std::vector<std::string>{"Fig"});
  // Rows of the widest table, integers as integers.
  auto st = db.prepareQuery("SELECT * FROM " + db.quoteName("Fruit"));
  int rows = 0;
  while (st.step()) {
    // Rows are counted before the others are skipped, so the total covers the whole table although
    // values are checked for Apricot alone.
    ++rows;
    if (st.text("Fruit") != "Apricot") continue;
    EXPECT_EQ(st.value("Vit A"), Value(int64_t(420)));
    EXPECT_EQ(st.value("Vit C"), Value(int64_t(5)));
  }
  EXPECT_EQ(rows, 37);
  // toInteger makes the comparison independent of the type in which the driver returns the count.
  EXPECT_EQ(toInteger(db.scalar("SELECT COUNT(*) FROM [Fruit]").value()), 37);
  EXPECT_THROW(db.queryRows("DELETE FROM [Fruit]", "|"), Error);
}

}  // namespace
}  // namespace kx::sql
