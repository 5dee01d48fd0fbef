// Damaged and hostile dBase files: torn records, wrong counts, sizes that
// disagree, memo pointers past the end. Each gives a clear error or reads up
// to the last whole record and says so; none crashes or loops.
#include <gtest/gtest.h>

#include "foundation/storage/dbase/table.h"
#include "tests/support/temp_dir.h"

namespace kx::dbase {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

void putLe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
std::string patched(std::string s, size_t at, char v) { return s.replace(at, 1, 1, v); }
void putLe16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}

// A table of three rows (field K C(4), field N N(3)) and its bytes.
class ThreeRows : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("t.dbf");
    Table t = Table::create(path, {Field::character("K", 4), Field::numeric("N", 3)});
    t.appendAll({{std::string("a"), int64_t(1)}, {std::string("b"), int64_t(2)}, {std::string("c"), int64_t(3)}});
    bytes = readBytes(path);
    headerLen = 32 + 2 * 32 + 1;
    recordLen = 1 + 4 + 3;
    ASSERT_EQ(bytes.size(), headerLen + 3 * recordLen + 1);
  }
  std::vector<std::string> keys(const Table& t) {
    std::vector<std::string> out;
    for (const auto& r : t.rows()) out.push_back(r.text("K"));
    return out;
  }
  TempDir dir;
  std::string path;
  std::string bytes;
  size_t headerLen = 0;
  size_t recordLen = 0;
};

TEST_F(ThreeRows, TornLastRecordIsLeftOutAndReported) {
  writeBytes(path, bytes.substr(0, headerLen + 2 * recordLen + 3));
  Table t = Table::open(path);
  EXPECT_EQ(keys(t), (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(t.damage().find("nennt 3 Sätze"), std::string::npos) << t.damage();
  // The next append replaces the torn record and puts the right count in the header.
  t.append({std::string("d"), int64_t(4)});
  EXPECT_EQ(t.damage(), "");
  const std::string after = readBytes(path);
  EXPECT_EQ(after.size(), headerLen + 3 * recordLen + 1);
  EXPECT_EQ(uint8_t(after[4]), 3);
  EXPECT_EQ(keys(Table::open(path)), (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(ThreeRows, CountNotYetWrittenAfterARecordIsReadUpToTheLastWholeRecord) {
  // A crash after the record bytes and before the header: the count says 2.
  std::string damaged = bytes.substr(0, headerLen + 3 * recordLen);  // no end marker either
  damaged[4] = 2;
  writeBytes(path, damaged);
  Table t = Table::open(path);
  EXPECT_EQ(keys(t), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(t.damage().empty());
  t.update(0, {{"N", int64_t(9)}});  // any write repairs the header
  EXPECT_EQ(uint8_t(readBytes(path)[4]), 3);
  EXPECT_EQ(Table::open(path).damage(), "");
}

TEST_F(ThreeRows, BytesAfterTheEndMarkerAreNotRecords) {
  writeBytes(path, bytes + std::string(3 * recordLen, ' '));
  Table t = Table::open(path);
  EXPECT_EQ(t.recordCount(), 3u);
  EXPECT_EQ(t.damage(), "");
}

TEST_F(ThreeRows, CountLargerThanTheFileIsCappedAndReported) {
  putLe32(bytes, 4, 1000000);
  writeBytes(path, bytes);
  Table t = Table::open(path);
  EXPECT_EQ(t.recordCount(), 3u);
  EXPECT_NE(t.damage().find("1000000"), std::string::npos);
}

TEST_F(ThreeRows, HostileHeadersGiveClearErrors) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty file", [](std::string) { return std::string(); }, "zu kurz"},
      {"truncated inside the header", [](std::string b) { return b.substr(0, 40); }, "Kopf"},
      {"header longer than the file",
       [](std::string b) {
         putLe16(b, 8, 60000);
         return b;
       },
       "Kopf"},
      {"header too short for a field",
       [](std::string b) {
         putLe16(b, 8, 40);
         return b;
       },
       "Kopf"},
      {"descriptor runs past the header",
       [this](std::string b) { return patched(b, headerLen - 1, 'X'); },
       "Feldbeschreibung"},
      {"record length disagrees",
       [](std::string b) {
         putLe16(b, 10, 9);
         return b;
       },
       "Satzlänge"},
      {"record length zero",
       [](std::string b) {
         putLe16(b, 10, 0);
         return b;
       },
       "Satzlänge"},
      {"unknown version",
       [](std::string b) { return patched(b, 0, 0x30); },
       "Kennbyte"},
      {"unknown field type",
       [](std::string b) { return patched(b, 32 + 11, 'X'); },
       "Typ"},
      {"field width zero",
       [](std::string b) { return patched(b, 32 + 16, 0); },
       "Breite"},
      {"field without a name",
       [](std::string b) { return patched(b, 32, 0); },
       "Namen"},
  };
  for (const auto& c : cases) {
    writeBytes(path, c.damage(bytes));
    try {
      Table::open(path);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(DbaseDamage, MissingFileAndDirectoryGiveClearErrors) {
  TempDir dir;
  EXPECT_THROW(Table::open(dir.file("fehlt.dbf")), Error);
  EXPECT_THROW(Table::open(dir.path()), Error);
}

class MemoDamage : public ::testing::TestWithParam<Version> {};

TEST_P(MemoDamage, PointersAndLengthsPastTheEndOfTheMemoFile) {
  TempDir dir;
  const std::string path = dir.file("pc.dbf");
  {
    Table t = Table::create(path, {Field::integer("ID"), Field::memo("BESCHR")}, {GetParam()});
    t.append({int64_t(1), std::string("erste Beschreibung")});
    t.append({int64_t(2), std::string("zweite")});
  }
  const std::string dbt = dir.file("pc.dbt");
  const std::string memo = readBytes(dbt);
  {  // the tables opened here are closed before the memo file goes
    Table t = Table::open(path);
    EXPECT_EQ(t.read(1).text("BESCHR"), "zweite");

    // Pointer of row 2 to block 999.
    t.update(1, {{"ID", int64_t(2)}});
    std::string bytes = readBytes(path);
    const size_t recordLen = 1 + 11 + 10;
    const size_t pointerAt = 32 + 2 * 32 + 1 + recordLen + 1 + 11;
    bytes.replace(pointerAt, 10, "       999");
    writeBytes(path, bytes);
    try {
      Table::open(path).read(1).text("BESCHR");
      ADD_FAILURE() << "read a memo past the end";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("hinter dem Ende"), std::string::npos) << e.what();
    }
    bytes.replace(pointerAt, 10, "       abc");
    writeBytes(path, bytes);
    EXPECT_THROW(Table::open(path).read(1).text("BESCHR"), Error);

    // A memo file cut inside the first memo.
    writeBytes(path, bytes.replace(pointerAt, 10, "         1"));
    writeBytes(dbt, memo.substr(0, 512 + 10));
    Table cut = Table::open(path);
    if (GetParam() == Version::DBase4) {
      EXPECT_THROW(cut.read(1).text("BESCHR"), Error);
    } else {
      EXPECT_EQ(cut.read(1).text("BESCHR"), "erste Besc");  // dBase III memos end at the end of the file
    }
    EXPECT_EQ(cut.read(1).integer("ID"), 2);  // the other fields stay readable
  }

  // No memo file at all: the table opens, memo texts give a clear error.
  std::filesystem::remove(dbt);
  Table without = Table::open(path);
  EXPECT_EQ(without.read(0).integer("ID"), 1);
  EXPECT_THROW(without.read(0).text("BESCHR"), Error);
  EXPECT_THROW(without.append({int64_t(3), std::string("neu")}), Error);
  EXPECT_EQ(without.recordCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothDialects, MemoDamage, ::testing::Values(Version::DBase3, Version::DBase4),
                         [](const auto& info) { return std::string(info.param == Version::DBase3 ? "DBase3" : "DBase4"); });

TEST(DbaseDamage, HugeMemoLengthIsAnErrorNotAnAllocation) {
  std::string memo(1024, '\0');
  memo[20] = 0;
  memo[21] = 2;  // block size 512
  memo[512] = '\xff';
  memo[513] = '\xff';
  memo[514] = 8;
  putLe32(memo, 516, 0xFFFFFFF0u);
  TempDir dir;
  const std::string path = dir.file("m.dbf");
  Table::create(path, {Field::memo("M")}, {Version::DBase4}).append({std::string("x")});
  std::string dbf = readBytes(path);
  Table t = Table::fromBytes(dbf, memo);
  EXPECT_THROW(t.read(0).text(0), Error);
}

}  // namespace
}  // namespace kx::dbase
