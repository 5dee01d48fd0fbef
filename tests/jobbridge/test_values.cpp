// The value kinds: host text to Property (writer) and Property to host text
// (reader), and the small parsers they rest on.
#include <gtest/gtest.h>

#include "jobbridge/documents/documents.h"
#include "tests/jobbridge/fixtures.h"

namespace kx::jobbridge {
namespace {

// The data type word alone selects the property type, and a word without a mapping of its own,
// even an empty one, ends as NumberPropertyType. Boolean shares that type with number.
TEST(PropertyValues, PropertyTypeOfDataType) {
  const std::pair<const char*, const char*> cases[] = {
      {"string", "TextPropertyType"},    {"memo", "TextPropertyType"},  {"date", "DatePropertyType"},
      {"reflist", "RefListPropertyType"}, {"boolean", "NumberPropertyType"}, {"number", "NumberPropertyType"},
      {"anything", "NumberPropertyType"}, {"", "NumberPropertyType"},
  };
  for (const auto& [word, type] : cases) EXPECT_EQ(PropertyTypeOfDataType(word), type) << word;
}

// Each row gives one host value and the complete property expected from it. Surrounding blanks go,
// line breaks inside a memo stay, and the German words wahr and nein become True and False. A date
// keeps its host text and gains a second form, so 05.03.2012 also yields 2012-3-5.
TEST(PropertyValues, WritePropertyByHostDataType) {
  test::GermanFormats formats;
  struct Case {
    const char* dataType;
    const char* hostValue;
    const char* stringValue;
    std::optional<int32_t> entityId;
    std::optional<std::string> defaultTerm;
    std::optional<std::string> dateValue;
  };
  const Case cases[] = {
      {"text", "  Wiese am Bach ", "Wiese am Bach", {}, {}, {}},
      {"memo", "Zeile 1\nZeile 2 mit €", "Zeile 1\nZeile 2 mit €", {}, {}, {}},
      {"boolean", "wahr", "True", {}, {}, {}},
      {"boolean", "True", "True", {}, {}, {}},
      {"boolean", "nein", "False", {}, {}, {}},
      {"boolean", "Falsch", "False", {}, {}, {}},
      {"date", "05.03.2012", "05.03.2012", {}, {}, "2012-3-5"},
      {"date", "31.12.1999", "31.12.1999", {}, {}, "1999-12-31"},
      {"reflist", "Feuchtwiese", "42", 42, "Feuchtwiese", {}},
  };
  for (const Case& c : cases) {
    std::vector<Property> props;
    // The entity id 42 is passed for each row, but only the reflist row may use it: there it
    // becomes both entityId and stringValue, while the host text moves to defaultTerm. The other
    // rows expect entityId to stay empty.
    WriteProperty(props, "SPALTE", 7, c.dataType, c.hostValue, 42);
    // The vector is new in each round, so exactly one property must have been appended before
    // props[0] is read.
    ASSERT_EQ(props.size(), 1u) << c.dataType << " " << c.hostValue;
    const Property& p = props[0];
    EXPECT_EQ(p.name, "SPALTE");
    EXPECT_EQ(p.domainAttributeId, 7);
    EXPECT_EQ(p.stringValue, c.stringValue) << c.hostValue;
    EXPECT_EQ(p.entityId, c.entityId) << c.hostValue;
    EXPECT_EQ(p.defaultTerm, c.defaultTerm) << c.hostValue;
    EXPECT_EQ(p.dateValue, c.dateValue) << c.hostValue;
  }
}

TEST(PropertyValues, EmptyHostValueWritesNoProperty) {
  std::vector<Property> props;
  // Two blanks count as empty for each of these types. The reflist call passes entity id 3, which
  // shows that an id without a text is not enough to write a property.
  for (const char* type : {"text", "memo", "boolean", "date", "reflist"}) WriteProperty(props, "S", 1, type, "  ", 3);
  EXPECT_TRUE(props.empty());
}

TEST(PropertyValues, HostDateThatIsNoDateIsReported) {
  test::GermanFormats formats;
  std::vector<Property> props;
  // The exception has to come before anything is appended, which the check for an empty vector
  // confirms.
  EXPECT_THROW(WriteProperty(props, "DATUM", 1, "date", "gestern", -1), DocumentError);
  EXPECT_TRUE(props.empty());
}

// The type decides which field is read. DatePropertyType takes dateValue and ignores stringValue;
// the other types here, including an empty one, take stringValue and ignore dateValue. Both ends
// of the date range belong to it: 1800-1-1 and 2100-12-31 are read, while the days just outside
// give an empty text and set dateOutOfRange. A missing date also gives an empty text, but without
// the flag.
TEST(PropertyValues, ReadPropertyValueByType) {
  test::GermanFormats formats;
  struct Case {
    const char* type;
    std::optional<std::string> stringValue;
    std::optional<std::string> dateValue;
    const char* value;
    bool outOfRange;
  };
  const Case cases[] = {
      {"TextPropertyType", "Größe €", {}, "Größe €", false},
      {"NumberPropertyType", "12,5", "2012-3-5", "12,5", false},
      {"RefListPropertyType", "17", {}, "17", false},
      {"TextPropertyType", {}, {}, "", false},
      {"", "ohne Typ", {}, "ohne Typ", false},
      {"DatePropertyType", "egal", "2012-3-5", "05.03.2012", false},
      {"DatePropertyType", {}, "2012-03-05", "05.03.2012", false},
      {"DatePropertyType", "05.03.2012", {}, "", false},
      {"DatePropertyType", {}, "1800-1-1", "01.01.1800", false},
      {"DatePropertyType", {}, "2100-12-31", "31.12.2100", false},
      {"DatePropertyType", {}, "1799-12-31", "", true},
      {"DatePropertyType", {}, "2101-1-1", "", true},
  };
  for (const Case& c : cases) {
    Property p;
    p.stringValue = c.stringValue;
    p.dateValue = c.dateValue;
    const PropertyValue v = ReadPropertyValue(p, c.type);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.value, c.value) << c.type << " " << c.dateValue.value_or("-");
    EXPECT_EQ(v.dateOutOfRange, c.outOfRange) << c.dateValue.value_or("-");
  }
}

TEST(PropertyValues, BadDateValueMessage) {
  // The parts are separated by line feed and then carriage return, in that order, and the test
  // fixes this sequence.
  EXPECT_EQ(BadDateValueMessage("1799-1-1", "B-1", "LINFOS", "DATUM"),
            "Fehlerhafter Wert: 1799-1-1\n\rObjekt: B-1\n\rTabelle: LINFOS\n\rAttribut: DATUM");
}

// The parser wants exactly three unsigned numbers that form a real calendar day: 29 February
// passes for 2012 but not for 2011. It accepts 1799, because the range limit belongs to
// ReadPropertyValue and not to the parser.
TEST(PropertyValues, ParseDocumentDate) {
  const std::pair<const char*, std::optional<platform::Date>> cases[] = {
      {"2012-3-5", platform::Date {2012, 3, 5}}, {"2012-03-05", platform::Date {2012, 3, 5}},
      {"1799-12-31", platform::Date {1799, 12, 31}}, {"2012-2-29", platform::Date {2012, 2, 29}},
      {"2011-2-29", std::nullopt}, {"2012-13-1", std::nullopt}, {"2012-0-1", std::nullopt},
      {"05.03.2012", std::nullopt}, {"2012-3", std::nullopt}, {"2012-3-5-1", std::nullopt},
      {"2012-3-5T00:00", std::nullopt}, {"-2012-3-5", std::nullopt}, {"", std::nullopt},
      {"2012--5", std::nullopt}, {"99999-1-1", std::nullopt}, {"2012-+3-5", std::nullopt},
  };
  for (const auto& [text, date] : cases) EXPECT_EQ(ParseDocumentDate(text), date) << text;
  // Formatting drops leading zeros while parsing accepts both forms, so 2012-03-05 read and
  // formatted again becomes 2012-3-5.
  EXPECT_EQ(FormatDocumentDate({2012, 3, 5}), "2012-3-5");
}

// Integers must fit into 32 bits: 2147483647 is read and one more is refused. Blanks around the
// number and a single sign are allowed, other notations such as 0x10 are not.
TEST(PropertyValues, ParseDocumentIntegerAndBoolean) {
  const std::pair<const char*, std::optional<int32_t>> integers[] = {
      {"42", 42}, {"-1", -1}, {"+7", 7}, {" 12 ", 12}, {"2147483647", 2147483647},
      {"2147483648", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {"1.5", std::nullopt},
      {"0x10", std::nullopt}, {"$10", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt}, {"-", std::nullopt},
  };
  for (const auto& [text, value] : integers) EXPECT_EQ(ParseDocumentInteger(text), value) << text;
  // Besides true and false in either case, an integer counts as a boolean: 0 is false, and 1 and
  // even -3 are true. A German word such as ja is not accepted here.
  const std::pair<const char*, std::optional<bool>> booleans[] = {
      {"true", true}, {"TRUE", true}, {"False", false}, {"0", false}, {"1", true}, {"-3", true},
      {"ja", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, value] : booleans) EXPECT_EQ(ParseDocumentBoolean(text), value) << text;
}

// The typographic quotes, the dash and the euro sign exist in Windows-1252, but the Ł does not.
// The bytes ff fe are refused because they are not valid UTF-8.
TEST(PropertyValues, TextForTheHost) {
  EXPECT_TRUE(IsAnsiText("Größe € „Zitat“ – ok"));
  EXPECT_FALSE(IsAnsiText("Łódź"));
  EXPECT_FALSE(IsAnsiText("\xff\xfe"));
  // Characters are counted, not bytes: the same text takes 9 bytes in UTF-8, two for ä and three
  // for the euro sign.
  EXPECT_EQ(CharacterCount("Bäume€"), 6u);
}

}  // namespace
}  // namespace kx::jobbridge
