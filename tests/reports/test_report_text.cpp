// The output text of a report and the report configuration file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "reports/local/report_config.h"
#include "reports/local/report_text.h"
#include "tests/support/host_fixture.h"

namespace {

using namespace kx::reportlocal;

TEST(ReportText, NormaliseLineBreaks) {
  // CR LF counts as one break, while a lone CR or LF is a break of its own. So "a\n\rb" gives two
  // breaks, and "a\r\r\nb" is a lone CR followed by a pair. A NUL is dropped; its case needs the
  // explicit length 3, since the literal alone would end at the NUL.
  const struct {
    std::string in, out;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},       {"a\nb", "a\r\nb"},         {"a\rb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},   {"a\r\r\nb", "a\r\n\r\nb"}, {std::string("a\0b", 3), "ab"},
      {"\n", "\r\n"},             {"ä\tö", "ä\tö"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseLineBreaks(c.in), c.out) << c.in;
}

TEST(ReportText, LinesAreWindows1252WithCrLf) {
  TReportText text;
  text.AddLine("    GRößE:");
  text.AddLine("zwei\nZeilen");
  text.AddLine("");
  // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
  // and E is one.
  EXPECT_EQ(text.Bytes(), "    GR\xF6\xDF"
                          "E:\r\nzwei\r\nZeilen\r\n\r\n");
}

TEST(ReportText, SeparatorIsAnEmptyLineEightyTwoAsterisksAndAnEmptyLine) {
  // The function returns the asterisks alone; the empty lines around them come from AddSeparator.
  EXPECT_EQ(ReportSeparator(), std::string(82, '*'));
  TReportText text;
  text.AddSeparator();
  EXPECT_EQ(text.Bytes(), "\r\n" + std::string(82, '*') + "\r\n\r\n");
}

TEST(ReportConfig, LayoutCodes) {
  // Codes outside 1 to 6, negative ones included, fall back to lsUnknown.
  const struct {
    int32_t code;
    TLayoutStyle style;
  } cases[] = {{0, lsUnknown},    {1, lsWithoutAttName}, {2, lsTwoLines}, {3, lsOneLine},    {4, lsNoLongname},
               {5, lsNoOutput},   {6, lsNocrlf},         {7, lsUnknown},  {-5, lsUnknown},   {INT32_MAX, lsUnknown},
               {INT32_MIN, lsUnknown}};
  for (const auto& c : cases) EXPECT_EQ(LayoutStyleOfCode(c.code), c.style) << c.code;
}

class ReportConfigFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = kx::testing::makeTempDir("objrpcfg"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  TReportConfig config(const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the configuration reads it. Binary mode keeps the CR LF as given.
    std::ofstream(dir_ + "/ObjRpCfg.ini", std::ios::binary) << text;
    return TReportConfig(TReportConfig::PathIn(dir_ + "/"));
  }
  std::string dir_;
};

TEST_F(ReportConfigFile, Indentation) {
  const struct {
    const char* value;
    int32_t level;
  } cases[] = {{"3", 3},          {"0", 0},           {"-1", -1},   {"abc", 2},   {"", 2},
               {"99999999999", 2}, {"2147483647", 100}, {"-2147483648", -100}, {"7x", 2}};
  for (const auto& c : cases) {
    const auto cfg = config(std::string("[Tab]\r\nindentation=") + c.value + "\r\n");
    EXPECT_EQ(cfg.Einrueckungslevel("tab", 2), c.level) << c.value;
  }
}

TEST_F(ReportConfigFile, LayoutStyleOfAnAttribute) {
  const auto cfg = config("[Tab]\r\nA=4\r\nB=5\r\nC=x\r\nD=-3\r\nE=123456789012\r\n[Andere]\r\nF=5\r\n");
  EXPECT_EQ(cfg.LayoutStyle("Tab", "a"), lsNoLongname);
  EXPECT_EQ(cfg.LayoutStyle("TAB", "B"), lsNoOutput);
  // F has a valid code, but in another section.
  for (const char* name : {"C", "D", "E", "F", "fehlt"}) EXPECT_EQ(cfg.LayoutStyle("Tab", name), lsUnknown) << name;
}

TEST(ReportConfig, MissingFileGivesTheDefaults) {
  const TReportConfig none(TReportConfig::PathIn(""));
  EXPECT_EQ(none.Einrueckungslevel("LINFOS", 1), 1);
  EXPECT_EQ(none.LayoutStyle("LINFOS", "Name"), lsUnknown);
  const TReportConfig absent(TReportConfig::PathIn("/nirgends/"));
  EXPECT_EQ(absent.Einrueckungslevel("LINFOS", 3), 3);
}

}  // namespace
