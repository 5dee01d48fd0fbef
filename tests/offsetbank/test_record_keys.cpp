// The host's side of moving records between parent records (FKEY written by
// key) and of table cursors that keep their key list until the table
// changes, on the sample's eco-account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/offsetbank/offsetbank_fixture.h"

namespace {

using Rows = std::vector<std::string>;

class RecordKeys : public kx::testing::OffsetBankFixture {
 protected:
  int64_t key(const std::string& statement) { return std::stoll(rows(statement).at(0)); }
  bool setByKey(int64_t pkey, const char* table, const char* field, const std::string& text) {
    return kxSetValueByPKEY(static_cast<int32_t>(pkey), table, field, text.c_str()) != 0;
  }
  // The keys the table's cursor walks from first to end.
  Rows walk(const char* table) {
    Rows keys;
    kxTableFirst(table);
    for (int guard = 0; !kxTableEOF(table) && guard < 100; ++guard) {
      char buffer[64] = {};
      kxGetValueByName(table, "PKEY", buffer, 63);
      keys.push_back(buffer);
      kxTableNext(table);
    }
    return keys;
  }
};

TEST_F(RecordKeys, FkeyNamesAParentRecordOfTheSameObject) {
  const std::string tf1 = std::to_string(id("OKO-TF-001"));
  const std::string tf2 = std::to_string(id("OKO-TF-002"));
  const int64_t gemeinde2 = key("SELECT PKEY FROM Gemeinde WHERE KARTIXID = " + tf2);
  const int64_t kreis1 = key("SELECT PKEY FROM Kreise WHERE KARTIXID = " + tf1);
  const int64_t gemarkung1 = key("SELECT PKEY FROM Gemarkung WHERE KARTIXID = " + tf1);
  const int64_t linfos1 = key("SELECT PKEY FROM LINFOS WHERE KARTIXID = " + tf1);
  // A second Gemeinde of the same object to move to.
  const int64_t gemeinde1b = insert("Gemeinde", id("OKO-TF-001"), kreis1, {{"Gemeinde", int64_t{8002}}});

  struct Case {
    const char* what;
    const char* table;
    const char* field;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"a record of another object", "Gemarkung", "FKEY", std::to_string(gemeinde2), false},
      {"no record", "Gemarkung", "FKEY", "999999", false},
      {"no number", "Gemarkung", "FKEY", "abc", false},
      {"the primary key", "Gemarkung", "PKEY", "4711", false},
      {"the object", "Gemarkung", "KARTIXID", tf2, false},
      {"a table without parent", "LINFOS", "FKEY", std::to_string(linfos1), false},
      {"the parent's sibling", "Gemarkung", "fkey", std::to_string(gemeinde1b), true},
  };
  for (const auto& c : cases) {
    const int64_t record = std::string(c.table) == "LINFOS" ? linfos1 : gemarkung1;
    EXPECT_EQ(setByKey(record, c.table, c.field, c.text), c.accepted) << c.what;
  }
  EXPECT_EQ(rows("SELECT FKEY, KARTIXID FROM Gemarkung WHERE PKEY = " + std::to_string(gemarkung1)),
            Rows{std::to_string(gemeinde1b) + "\t" + tf1});
}

TEST_F(RecordKeys, CursorFollowsEveryChangeOfItsTable) {
  activate("OKO-GF-001");
  const int32_t w = id("OKO-GF-001");
  const Rows start = walk("OEKVerwendung");
  ASSERT_EQ(start.size(), 1u);

  // An append through the host.
  const int32_t appended = kxAppendRecord("OEKVerwendung");
  ASSERT_GT(appended, 0);
  Rows expected = start;
  expected.push_back(std::to_string(appended));
  EXPECT_EQ(walk("OEKVerwendung"), expected);

  // A record written behind the host's back.
  const int64_t oek = key("SELECT PKEY FROM OEK WHERE KARTIXID = " + std::to_string(w));
  const int64_t direct = insert("OEKVerwendung", w, oek, {{"Verwend", "direkt"}});
  expected.push_back(std::to_string(direct));
  EXPECT_EQ(walk("OEKVerwendung"), expected);

  // A delete through the host, then a refresh keeps a record that exists.
  ASSERT_NE(kxDeleteRecord("OEKVerwendung", appended), 0);
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(walk("OEKVerwendung"), expected);
  kxTableLast("OEKVerwendung");
  kxTableRefresh("OEKVerwendung");
  char buffer[64] = {};
  kxGetValueByName("OEKVerwendung", "PKEY", buffer, 63);
  EXPECT_EQ(std::string(buffer), std::to_string(direct));

  // A record moved away by its FKEY leaves the list.
  const int64_t other = insert("OEK", w, key("SELECT PKEY FROM LINFOS WHERE KARTIXID = " + std::to_string(w)), {});
  ASSERT_TRUE(setByKey(direct, "OEKVerwendung", "FKEY", std::to_string(other)));
  kxTableFirst("OEK");
  EXPECT_EQ(walk("OEKVerwendung"), start);
}

}  // namespace
