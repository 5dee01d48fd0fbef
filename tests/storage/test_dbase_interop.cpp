// Interop with independent dBase implementations: python3-dbf (dBase III with
// memo, both directions) and python3-dbfread (reads our dBase IV tables with
// memo). The helper script prints rows in a canonical form; this side prints
// its rows the same way and the two must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "foundation/storage/dbase/table.h"
#include "tests/support/temp_dir.h"

namespace kx::dbase {
namespace {

using test::TempDir;

// When this interpreter or the helper script cannot run, the shell still starts and reports a
// nonzero status, so the fixture's check turns that into a skip and not a failure.
const char* kPython = "/usr/bin/python3";
const std::string kHelper = std::string(KX_STORAGE_TEST_DIR) + "/dbf_interop.py";

// The status stays -1 when no exit code was obtained, so a comparison with 0 can pass only after a
// normal, successful exit.
struct Output {
  int status = -1;
  std::string text;
};

// The shell splits args at blanks, so one string carries the subcommand and its operands, and a
// path in it must hold no blanks or shell characters. Joining stderr to stdout puts a Python
// traceback into the text that the assertions print.
Output run(const std::string& args) {
  Output out;
  const std::string command = std::string(kPython) + " " + kHelper + " " + args + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.text.append(buf, n);
  // The pipe is read to its end before this wait; a child still writing into a full pipe would
  // otherwise block. A child ended by a signal has no exit code and gives -1.
  const int rc = ::pclose(p);
  out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Reals go through %.10g, so 12.50 from a field with two decimals prints as 12.5 and 1.00 as 1,
// whatever the padding in the file.
std::string canonical(const Value& v) {
  if (isNull(v)) return "<null>";
  if (auto p = std::get_if<double>(&v)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", *p);
    return buf;
  }
  std::string text = toText(v);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string out;
  // Escaping keeps one row on one line and the separators unambiguous: "O'Brien | Pipe" becomes
  // "O'Brien \| Pipe". The backslash is escaped too, or a literal \n in a text would look like a
  // line break.
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '|') out += "\\|";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string canonical(bool deleted, const std::vector<Value>& values) {
  std::string line = deleted ? "*" : " ";
  for (const auto& v : values) line += "|" + canonical(v);
  return line + "\n";
}

// Rows in file order, or live rows first and then the deleted ones (the order
// in which dbfread hands them out).
std::string canonical(const Table& t, bool deletedLast = false) {
  // One scan fills both orders. With row 3 of five deleted, the file order is 0, 1, 2, 3, 4 and
  // the other order 0, 1, 2, 4, 3.
  std::string live, deleted, all;
  t.scan([&](const Row& r) {
    const std::string line = canonical(r.deleted(), r.values());
    all += line;
    (r.deleted() ? deleted : live) += line;
    return true;
  }, true);
  return deletedLast ? live + deleted : all;
}

class DbaseInterop : public ::testing::Test {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so the tests need no check of
  // their own.
  void SetUp() override {
    const Output check = run("check");
    if (check.status != 0) GTEST_SKIP() << "Interop übersprungen: " << check.text;
  }
  TempDir dir;
};

// Our table with umlauts, memo texts (one over several blocks, one replaced),
// dates, nulls and deleted rows.
Table writeFixture(const std::string& path, Version version) {
  Table t = Table::create(path,
                          {Field::character("NAME", 30), Field::integer("TID"), Field::numeric("BETRAG", 10, 2),
                           Field::date("DATUM"), Field::logical("OK"), Field::memo("BESCHR")},
                          {version});
  // The 300 lines come to 8290 characters, which is more than sixteen memo blocks of 512 bytes.
  std::string longMemo;
  for (int i = 0; i < 300; ++i) longMemo += "Zeile " + std::to_string(i) + ": Grünland, Größe\r\n";
  t.append({std::string("Grünfläche Süd"), int64_t(1), 12.5, Date{2024, 2, 29}, true, std::string("erste Fassung")});
  // The smallest 32-bit integer takes 11 characters with its sign, the full width of an integer
  // field.
  t.append({std::string("O'Brien | Pipe"), int64_t(-2147483648LL), -0.5, Date{1899, 12, 30}, false, longMemo});
  t.append({std::string(), null(), null(), null(), null(), std::string()});
  t.append({std::string("gelöscht"), int64_t(4), 1.0, Date{2001, 1, 1}, true, std::string("weg")});
  t.append({std::string("Ende"), int64_t(5), 0.0, Date{2000, 1, 1}, true, std::string("ä")});
  t.markDeleted(3);
  t.update(0, {{"BESCHR", std::string("Größe ß\r\nzweite Zeile Ä")}});
  t.updateWhere({{"NAME", std::string("Ende")}}, {{"BETRAG", 99.99}});
  return t;
}

TEST_F(DbaseInterop, PythonDbfReadsOurDbase3TablesUnchanged) {
  const std::string path = dir.file("unsere.dbf");
  Table t = writeFixture(path, Version::DBase3);
  const Output theirs = run("dump-dbf " + path);
  ASSERT_EQ(theirs.status, 0) << theirs.text;
  EXPECT_EQ(theirs.text, canonical(t));
  // Equality alone would also hold if both sides lost the same text, so one literal umlaut text is
  // looked for as well.
  EXPECT_NE(theirs.text.find("Grünfläche Süd"), std::string::npos);
}

TEST_F(DbaseInterop, DbfreadReadsOurDbase4TablesUnchanged) {
  const std::string path = dir.file("unsere4.dbf");
  Table t = writeFixture(path, Version::DBase4);
  const Output theirs = run("dump-dbfread " + path);
  ASSERT_EQ(theirs.status, 0) << theirs.text;
  // dbfread hands out the deleted rows last, so the deleted row 3 has to follow row 4 in our
  // listing too.
  EXPECT_EQ(theirs.text, canonical(t, true));
}

TEST_F(DbaseInterop, WeReadPythonDbfTablesUnchangedInEveryCodePage) {
  for (const char* codePage : {"cp1252", "cp437", "cp850"}) {
    const std::string path = dir.file(std::string("fremd_") + codePage + ".dbf");
    // The helper's output while writing is the expected listing; our reading of the file must
    // reproduce it.
    const Output theirs = run("write-dbf " + path + " " + codePage);
    ASSERT_EQ(theirs.status, 0) << theirs.text;
    Table t = Table::open(path);
    EXPECT_EQ(canonical(t), theirs.text) << codePage;
    EXPECT_EQ(t.damage(), "");
  }
}

TEST_F(DbaseInterop, PythonDbfReadsOurWritesIntoItsTables) {
  const std::string path = dir.file("gemischt.dbf");
  ASSERT_EQ(run("write-dbf " + path + " cp850").status, 0);
  {
    // The inner scope closes the table, so the comparison below rests on a fresh open and not on
    // state kept by the writer.
    Table t = Table::open(path);
    t.append({std::string("Neu Ödland"), int64_t(6), 6.25, Date{2030, 12, 31}, false, std::string("neu ü")});
    t.update(0, {{"BESCHR", std::string("geändert")}, {"TID", int64_t(11)}});
    t.deleteWhere({{"NAME", std::string("Ende")}});
  }
  Table t = Table::open(path);
  const Output theirs = run("dump-dbf " + path);
  ASSERT_EQ(theirs.status, 0) << theirs.text;
  EXPECT_EQ(theirs.text, canonical(t));
  EXPECT_NE(theirs.text.find("Neu Ödland"), std::string::npos);
}

}  // namespace
}  // namespace kx::dbase
