// The dBase table module: layout as dBase writes it, typed values, lookups,
// writes, shared use of one file and code pages.
#include <gtest/gtest.h>

#include "foundation/storage/dbase/index_order.h"
#include "foundation/storage/dbase/table.h"
#include "tests/support/temp_dir.h"

namespace kx::dbase {
namespace {

using test::readBytes;
using test::TempDir;

// Four integers of width 11, the three texts and the deletion flag make a record of 160 bytes; the
// offsets in the layout test depend on this order of fields.
std::vector<Field> taListFields() {
  return {Field::integer("TID"),           Field::integer("KARTIXID"),      Field::integer("VGNR"),
          Field::integer("SCHREIBEND"),    Field::character("KENNUNG", 50), Field::character("CHANGED", 15),
          Field::character("KENNUNGO", 50)};
}

// Each byte passes through uint8_t first: where char is signed, a byte from 0x80 up would
// otherwise be sign-extended and set the higher bits of the sum.
uint32_t le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}
uint32_t le16(const std::string& s, size_t at) { return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8; }

// Reads the raw file and not the table's own accessors, so an error made alike in writing and
// reading still shows.
TEST(DbaseLayout, FileBytesAreWhatDbaseWrites) {
  TempDir dir;
  const std::string path = dir.file("TA_LIST.dbf");
  Table t = Table::create(path, taListFields());
  t.append({int64_t(7), int64_t(1001), int64_t(-1), int64_t(2), std::string("B-1"), std::string("NEW"),
            std::string("B-1")});
  const std::string bytes = readBytes(path);
  // The header is 32 fixed bytes, one descriptor of 32 bytes per field and the terminator: 32 +
  // 224 + 1 = 257.
  const uint32_t headerLen = 32 + 7 * 32 + 1;
  const uint32_t recordLen = 1 + 4 * 11 + 50 + 15 + 50;
  EXPECT_EQ(uint8_t(bytes[0]), 0x03);
  EXPECT_EQ(le32(bytes, 4), 1u);
  EXPECT_EQ(le16(bytes, 8), headerLen);
  EXPECT_EQ(le16(bytes, 10), recordLen);
  EXPECT_EQ(uint8_t(bytes[29]), 0x57);  // Windows ANSI language driver
  // The explicit length 4 keeps the NUL in the expected string; built from the literal alone it
  // would stop after TID.
  EXPECT_EQ(bytes.substr(32, 4), std::string("TID\0", 4));
  // Within a descriptor the type letter sits at offset 11 and the width at offset 16. Adding 4 *
  // 32 reaches the fifth field, KENNUNG.
  EXPECT_EQ(bytes[32 + 11], 'N');
  EXPECT_EQ(uint8_t(bytes[32 + 16]), 11);
  EXPECT_EQ(bytes[32 + 4 * 32 + 11], 'C');
  EXPECT_EQ(uint8_t(bytes[32 + 4 * 32 + 16]), 50);
  EXPECT_EQ(bytes[headerLen - 1], '\x0d');
  // 257 header bytes, one record of 160 and the end marker make 418 bytes.
  ASSERT_EQ(bytes.size(), headerLen + recordLen + 1);
  EXPECT_EQ(bytes.back(), '\x1a');
  const std::string rec = bytes.substr(headerLen, recordLen);
  EXPECT_EQ(rec.substr(0, 12), std::string(11, ' ') + "7");  // deleted flag, then right-aligned
  // The third integer starts after the flag and two fields of 11, at 1 + 22 = 23. KENNUNG starts
  // after all four, at 1 + 44 = 45.
  EXPECT_EQ(rec.substr(23, 11), "         -1");
  EXPECT_EQ(rec.substr(45, 5), "B-1  ");
  EXPECT_EQ(t.lastUpdate().valid(), true);
}

// The dialect shows in the version byte only when there is a memo field; without one both write
// 0x03.
TEST(DbaseLayout, VersionByteFollowsMemoAndDialect) {
  TempDir dir;
  struct Case {
    Version version;
    bool memo;
    uint8_t byte;
  };
  for (const Case& c : {Case{Version::DBase3, false, 0x03}, Case{Version::DBase3, true, 0x83},
                        Case{Version::DBase4, false, 0x03}, Case{Version::DBase4, true, 0x8B}}) {
    std::vector<Field> fields{Field::character("NAME", 10)};
    if (c.memo) fields.push_back(Field::memo("TEXT"));
    const std::string path = dir.file("v.dbf");
    Table t = Table::create(path, fields, {c.version, cp::CodePage::Windows1252, true});
    EXPECT_EQ(t.versionByte(), c.byte);
    EXPECT_EQ(uint8_t(readBytes(path)[0]), c.byte);
    // All four cases use the same file name, so the third also checks that replacing a table with
    // memo by one without leaves no .dbt behind.
    EXPECT_EQ(std::filesystem::exists(dir.file("v.dbt")), c.memo);
  }
}

// The refused lists are an empty one, a name of 14 characters, two names that differ only in case,
// a width that does not fit into one byte, and four decimals in a width of 5, which leaves no room
// for a digit and the point.
TEST(DbaseLayout, CreateRefusesBadFieldListsAndExistingFiles) {
  TempDir dir;
  const std::string path = dir.file("x.dbf");
  EXPECT_THROW(Table::create(path, {}), Error);
  EXPECT_THROW(Table::create(path, {Field::character("ZU_LANGER_NAME", 5)}), Error);
  EXPECT_THROW(Table::create(path, {Field::character("A", 5), Field::character("a", 5)}), Error);
  EXPECT_THROW(Table::create(path, {Field::character("A", 256)}), Error);
  EXPECT_THROW(Table::create(path, {Field::numeric("A", 5, 4)}), Error);
  // This create has to succeed on the same path, so none of the refused calls above may have left
  // a file there.
  Table::create(path, {Field::character("A", 5)});
  EXPECT_THROW(Table::create(path, {Field::character("B", 5)}), Error);
  Table t = Table::create(path, {Field::character("B", 5)}, {Version::DBase3, cp::CodePage::Windows1252, true});
  EXPECT_EQ(t.fields()[0].name, "B");
}

TEST(DbaseValues, RoundTripOfEveryType) {
  TempDir dir;
  for (Version version : {Version::DBase3, Version::DBase4}) {
    const std::string path = dir.file("werte.dbf");
    Table t = Table::create(path,
                            {Field::character("NAME", 20), Field::numeric("ANZAHL", 6), Field::numeric("BETRAG", 10, 2),
                             Field::floating("FAKTOR", 12, 4), Field::date("DATUM"), Field::logical("OK"),
                             Field::memo("BESCHR")},
                            {version, cp::CodePage::Windows1252, true});
    // More than 700 characters do not fit into one memo block of 512 bytes, and the umlaut comes
    // at the end, where a cut or wrongly joined text would show.
    const std::string longText = std::string(700, 'x') + "\r\nEnde mit Ä";
    t.append({std::string("Grünfläche Süd"), int64_t(-42), 1234.5, 0.125, Date{2024, 2, 29}, true,
              std::string("Größe: ß, €")});
    // A row may give fewer values than there are fields; the rest is left blank.
    t.append({});  // all blank
    // Texts are converted to the type of their field: "17" is read back as the integer 17, "3" as
    // the real 3.0 and the ISO text as a date.
    t.append({std::string("  vorn"), std::string("17"), std::string("3"), null(), std::string("2000-01-01"), false,
              longText});
    // Opened while the writing table is still alive, so the rows must have reached the file
    // without a close.
    Table again = Table::open(path, Access::ReadOnly);
    auto rows = again.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text("name"), "Grünfläche Süd");
    EXPECT_EQ(rows[0].value("ANZAHL"), Value(int64_t(-42)));
    EXPECT_EQ(rows[0].value("BETRAG"), Value(1234.5));
    EXPECT_EQ(rows[0].value("FAKTOR"), Value(0.125));
    EXPECT_EQ(rows[0].date("DATUM"), (Date{2024, 2, 29}));
    EXPECT_EQ(rows[0].boolean("OK"), true);
    EXPECT_EQ(rows[0].text("BESCHR"), "Größe: ß, €");
    // Blank fields of the types in between read as null, whereas the character field 0 and the
    // memo field 6 read as empty text.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(rows[1].isNull(i)) << "field " << i;
    EXPECT_EQ(rows[1].value(0), Value(std::string()));
    EXPECT_EQ(rows[1].value(6), Value(std::string()));
    EXPECT_EQ(rows[2].text(0), "  vorn");
    EXPECT_EQ(rows[2].integer(1), 17);
    // A numeric field with decimals yields a real even for a whole number, while ANZAHL, which has
    // none, yields an integer.
    EXPECT_EQ(rows[2].value(2), Value(3.0));
    EXPECT_EQ(rows[2].date(4), (Date{2000, 1, 1}));
    EXPECT_EQ(rows[2].boolean(5), false);
    EXPECT_EQ(rows[2].text(6), longText);
  }
}

TEST(DbaseValues, ValuesThatDoNotFitAreRefusedAndNothingIsWritten) {
  TempDir dir;
  Table t = Table::create(dir.file("t.dbf"), {Field::character("K", 5), Field::numeric("N", 4, 1), Field::date("D")});
  // The value at fault is the last of each row, which is why the failure message prints
  // row.back(). 100 fails because it needs the five characters 100.0 in a width of 4.
  const std::vector<std::vector<Value>> bad = {
      {std::string("sechss")},  {null(), int64_t(100)},          {null(), std::string("abc")},
      {null(), null(), Date{2023, 2, 29}}, {null(), null(), std::string("gestern")}, {null(), true}};
  for (const auto& row : bad) EXPECT_THROW(t.append(row), Error) << toText(row.back());
  EXPECT_THROW(t.append({null(), null(), null(), null()}), Error);
  // A refused append must not leave a partly written record or a raised count.
  EXPECT_EQ(t.recordCount(), 0u);
  // The width counts characters in the table's code page: "fünf " is 5 bytes there but 6 in UTF-8.
  // 99.94 becomes 99.9 and just fills the width of 4.
  t.append({std::string("fünf "), 99.94});  // trailing blanks may be dropped; rounding to the decimals
  EXPECT_EQ(t.read(0).value("N"), Value(99.9));
  EXPECT_EQ(t.read(0).text("K"), "fünf");
}

TEST(DbaseValues, FieldLookupByNameIsCaseInsensitive) {
  TempDir dir;
  Table t = Table::create(dir.file("t.dbf"), {Field::character("DomObjID", 50), Field::integer("GeoChng")});
  EXPECT_EQ(t.fieldIndex("domobjid"), 0);
  EXPECT_EQ(t.fieldIndex("GEOCHNG"), 1);
  EXPECT_EQ(t.fieldIndex("AttChng"), -1);
  EXPECT_THROW(t.requireField("AttChng"), Error);
  // Names are stored in capitals whatever spelling create was given, so a comparison with fields()
  // has to use capitals.
  EXPECT_EQ(t.fields()[0].name, "DOMOBJID");
  EXPECT_EQ(t.fields()[1].width, 11);
}

// Five rows with record numbers 0 to 4, on which the expected counts below rest. Rows 0 and 3
// share the KENNUNG B-1, row 4 has a trailing blank in KENNUNG and an empty KENNUNGO, and TID 1
// stands in rows 0, 1 and 4.
class TaList : public ::testing::Test {
 protected:
  void SetUp() override {
    table = std::make_unique<Table>(Table::create(dir.file("TA_LIST.dbf"), taListFields()));
    struct R {
      int tid;
      int status;
      const char* kennung;
      const char* changed;
      const char* kennungo;
    };
    for (const R& r : {R{1, 1, "B-1", "IGNORED", "B-1"}, R{1, 0, "B-2", "IGNORED", "B-2"},
                       R{2, 2, "O'Brien", "NEW", "O'Brien"}, R{2, 1, "B-1", "UPDATE", "B-9"},
                       R{1, 2, "B-4 ", "NEW", ""}})
      table->append({int64_t(r.tid), int64_t(100 + r.tid), int64_t(-1), int64_t(r.status), std::string(r.kennung),
                     std::string(r.changed), std::string(r.kennungo)});
  }
  TempDir dir;
  std::unique_ptr<Table> table;
};

TEST_F(TaList, FindFirstTakesTheFirstRowInFileOrder) {
  auto row = table->findFirst({{"KENNUNG", std::string("B-1")}});
  ASSERT_TRUE(row);
  EXPECT_EQ(row->recno(), 0u);
  EXPECT_EQ(row->text("CHANGED"), "IGNORED");
  EXPECT_EQ(table->findAll({{"KENNUNG", std::string("B-1")}}).size(), 2u);
}

TEST_F(TaList, TextsCompareWithoutTrailingBlanksAndExactly) {
  EXPECT_TRUE(table->findFirst({{"KENNUNG", std::string("B-4")}}));
  EXPECT_TRUE(table->findFirst({{"KENNUNG", std::string("B-4   ")}}));
  EXPECT_TRUE(table->findFirst({{"KENNUNG", std::string("O'Brien")}}));
  EXPECT_FALSE(table->findFirst({{"KENNUNG", std::string("b-1")}}));
  EXPECT_FALSE(table->findFirst({{"KENNUNG", std::string(" B-1")}}));
  EXPECT_FALSE(table->findFirst({{"KENNUNG", std::string("B-")}}));
  // Empty text and null both find the one blank KENNUNGO, in row 4.
  EXPECT_EQ(table->count({{"KENNUNGO", std::string()}}), 1u);
  EXPECT_EQ(table->count({{"KENNUNGO", null()}}), 1u);
}

TEST_F(TaList, NumbersCompareByValue) {
  EXPECT_EQ(table->count({{"TID", int64_t(1)}}), 3u);
  EXPECT_EQ(table->count({{"TID", 1.0}}), 3u);
  EXPECT_EQ(table->count({{"TID", std::string(" 1")}}), 3u);
  EXPECT_EQ(table->count({{"TID", int64_t(1)}, {"SCHREIBEND", int64_t(2)}}), 1u);
  // A text that is no number simply matches nothing here, whereas append refuses such a value with
  // an error.
  EXPECT_EQ(table->count({{"TID", std::string("eins")}}), 0u);
  // VGNR is -1 in every row; null matches blank fields only.
  EXPECT_EQ(table->count({{"VGNR", null()}}), 0u);
}

TEST_F(TaList, UpdateWhereAndDeleteWhereTouchEveryMatchAndSkipDeletedRows) {
  EXPECT_EQ(table->updateWhere({{"KENNUNG", std::string("B-1")}}, {{"CHANGED", std::string("UPDATE")}}), 2u);
  // Row 3 held UPDATE before the call, so the two hits are rows 0 and 3 and not two further ones.
  EXPECT_EQ(table->count({{"CHANGED", std::string("UPDATE")}}), 2u);
  EXPECT_EQ(table->deleteWhere({{"KENNUNG", std::string("B-1")}}), 2u);
  EXPECT_EQ(table->rows().size(), 3u);
  EXPECT_EQ(table->rows(true).size(), 5u);
  // Deleting only sets the record's flag. Row 0 keeps its place, so record numbers held elsewhere
  // stay valid and recordCount remains 5.
  EXPECT_TRUE(table->rows(true)[0].deleted());
  EXPECT_FALSE(table->findFirst({{"KENNUNG", std::string("B-1")}}));
  EXPECT_EQ(table->updateWhere({{"KENNUNG", std::string("B-1")}}, {{"CHANGED", std::string("X")}}), 0u);
  EXPECT_EQ(table->recordCount(), 5u);
}

TEST_F(TaList, UpdateOfOneRowChangesOnlyItsFields) {
  table->update(2, {{"KENNUNG", std::string("B-7")}, {"SCHREIBEND", int64_t(3)}});
  const Row r = table->read(2);
  EXPECT_EQ(r.text("KENNUNG"), "B-7");
  EXPECT_EQ(r.integer("SCHREIBEND"), 3);
  EXPECT_EQ(r.text("KENNUNGO"), "O'Brien");
  EXPECT_EQ(table->read(1).text("KENNUNG"), "B-2");
  // Record numbers start at 0, so 5 is the first one past the end; update does not append.
  EXPECT_THROW(table->update(5, {{"TID", int64_t(1)}}), Error);
  EXPECT_THROW(table->update(0, {{"GIBTSNICHT", int64_t(1)}}), Error);
  table->markDeleted(1);
  EXPECT_TRUE(table->read(1).deleted());
  table->markDeleted(1, false);
  EXPECT_FALSE(table->read(1).deleted());
}

TEST_F(TaList, InsertByNameLeavesOtherFieldsBlank) {
  // The field name is given in small letters on purpose, and the returned number is that of the
  // new record, right behind rows 0 to 4.
  const uint32_t recno = table->insert({{"kennung", std::string("N-1")}, {"TID", int64_t(3)}});
  EXPECT_EQ(recno, 5u);
  const Row r = table->read(recno);
  EXPECT_EQ(r.integer("TID"), 3);
  EXPECT_TRUE(r.isNull("VGNR"));
  EXPECT_EQ(r.text("CHANGED"), "");
}

TEST_F(TaList, TwoOpenTablesOnOneFileSeeEachOthersWrites) {
  // Both objects stay open for the whole test, and each call must take the current state from the
  // file; a count cached at open would give 5 in the next check.
  Table other = Table::open(dir.file("TA_LIST.dbf"));
  other.append({int64_t(9), int64_t(9), int64_t(9), int64_t(2), std::string("Z-1")});
  EXPECT_EQ(table->recordCount(), 6u);
  EXPECT_TRUE(table->findFirst({{"KENNUNG", std::string("Z-1")}}));
  table->append({int64_t(9), int64_t(9), int64_t(9), int64_t(2), std::string("Z-2")});
  EXPECT_EQ(other.rows().size(), 7u);
  // Row 6 was appended through the first table, so the second one writes to a record it did not
  // create.
  other.update(6, {{"CHANGED", std::string("NEW")}});
  EXPECT_EQ(table->read(6).text("CHANGED"), "NEW");
}

TEST_F(TaList, AReplacedFileOfAnotherLayoutIsRefused) {
  Table::create(dir.file("TA_LIST.dbf"), {Field::integer("TID")}, {Version::DBase3, cp::CodePage::Windows1252, true});
  // The fixture's table still holds the layout of seven fields. Reading the new file with those
  // offsets would give wrong values, so even asking for the count must throw.
  EXPECT_THROW(table->recordCount(), Error);
}

TEST_F(TaList, IndexOrderSortsByKeyAndFindsTheFirstInFileOrder) {
  IndexOrder byKennung(*table, "idxKennung", "KENNUNG");
  // Rows with the same key are listed in file order, 0 before 3, so findFirst agrees with the
  // table's own first match.
  std::vector<uint32_t> expected{0, 3, 1, 4, 2};  // B-1, B-1, B-2, B-4, O'Brien
  EXPECT_EQ(byKennung.recnos(), expected);
  EXPECT_EQ(byKennung.findFirst(std::string("B-1")), 0u);
  EXPECT_EQ(byKennung.findAll(std::string("B-1")), (std::vector<uint32_t>{0, 3}));
  EXPECT_FALSE(byKennung.findFirst(std::string("B-3")));
  IndexOrder byTid(*table, "idxTID", "TID");
  EXPECT_EQ(byTid.recnos(), (std::vector<uint32_t>{0, 1, 4, 2, 3}));
  EXPECT_EQ(byTid.findAll(int64_t(2)), (std::vector<uint32_t>{2, 3}));
  table->markDeleted(0);
  // Built after row 0 was deleted. That row held the only B-1 in KENNUNGO, since row 3 has B-9
  // there, so the search finds nothing.
  IndexOrder again(*table, "idxOKenn", "KENNUNGO");
  EXPECT_EQ(again.recnos().front(), 4u);  // blank key first; the deleted row is gone
  EXPECT_EQ(again.findFirst(std::string("B-1")), std::nullopt);
}

TEST(DbaseCodePages, TablesInDosCodePagesReadCorrectly) {
  TempDir dir;
  struct Case {
    cp::CodePage codePage;
    uint8_t ldid;
    char ae;  // byte of ä
  };
  for (const Case& c : {Case{cp::CodePage::Dos437, 0x01, '\x84'}, Case{cp::CodePage::Dos850, 0x02, '\x84'},
                        Case{cp::CodePage::Windows1252, 0x57, '\xe4'}}) {
    const std::string path = dir.file("cp.dbf");
    {
      // The scope closes the table before its bytes are read and the file is opened again without
      // being told the code page.
      Table t = Table::create(path, {Field::character("NAME", 10)}, {Version::DBase4, c.codePage, true});
      t.append({std::string("Bär")});
    }
    const std::string bytes = readBytes(path);
    EXPECT_EQ(uint8_t(bytes[29]), c.ldid);
    // Header 32, descriptor 32, terminator 1, deletion flag 1 and the letter B put the ä at offset
    // 67. Code pages 437 and 850 share the byte 0x84 for it, so only the language driver byte
    // tells them apart.
    EXPECT_EQ(bytes[32 + 32 + 1 + 1 + 1], c.ae);
    Table t = Table::open(path);
    EXPECT_EQ(t.codePage(), c.codePage);
    EXPECT_EQ(t.read(0).text(0), "Bär");
    EXPECT_TRUE(t.findFirst({{"NAME", std::string("Bär")}}));
  }
}

// Several driver bytes lead to the same code page, and 0x00 is read as Windows 1252, so a file
// with that byte still opens with a defined code page.
TEST(DbaseCodePages, LanguageDriverBytes) {
  EXPECT_EQ(codePageOfLanguageDriver(0x00), cp::CodePage::Windows1252);
  EXPECT_EQ(codePageOfLanguageDriver(0x03), cp::CodePage::Windows1252);
  EXPECT_EQ(codePageOfLanguageDriver(0x57), cp::CodePage::Windows1252);
  EXPECT_EQ(codePageOfLanguageDriver(0x01), cp::CodePage::Dos437);
  EXPECT_EQ(codePageOfLanguageDriver(0x1B), cp::CodePage::Dos437);
  EXPECT_EQ(codePageOfLanguageDriver(0x02), cp::CodePage::Dos850);
  EXPECT_EQ(codePageOfLanguageDriver(0x37), cp::CodePage::Dos850);
}

}  // namespace
}  // namespace kx::dbase
