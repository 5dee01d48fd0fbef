/*
 * Checks the conversions between UTF-8 and single-byte code pages, and between UTF-8 and UTF-16,
 * against bytes spelled out as hex escapes.
 */
#include <gtest/gtest.h>

#include "foundation/platform/codepage.h"

using namespace kx::cp;

TEST(CodePage, Windows1252RoundTripOfGermanLetters) {
  const std::string utf8 = "Größe Äpfel Übung ß €";
  const std::string ansi = fromUtf8(utf8);
  // The literal is split where a letter from a to f follows an escape, since \xDFe would be read
  // as one longer number.
  EXPECT_EQ(ansi, "Gr\xF6\xDF" "e \xC4pfel \xDC" "bung \xDF \x80");
  EXPECT_EQ(toUtf8(ansi), utf8);
}

TEST(CodePage, DosCodePagesDecodeUmlauts) {
  struct Case {
    CodePage cp;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {CodePage::Dos437, "M\x81nchen", "München"},
      {CodePage::Dos850, "M\x81nchen", "München"},
      {CodePage::Dos437, "\x84\x8E\x94\x99\x9A\xE1", "äÄöÖÜß"},
      {CodePage::Dos850, "\x84\x8E\x94\x99\x9A\xE1", "äÄöÖÜß"},
  };
  for (const auto& c : cases) EXPECT_EQ(toUtf8(c.bytes, c.cp), c.utf8);
}

TEST(CodePage, UndefinedWindows1252BytesKeepTheirCodePoint) {
  // 0x81 is not defined in Windows-1252; it reads as U+0081.
  EXPECT_EQ(toUtf8("\x81"), "\xC2\x81");
  EXPECT_EQ(fromUtf8("\xC2\x81"), "\x81");
}

TEST(CodePage, UnmappableCharactersBecomeTheReplacement) {
  // Three bytes form one character here, so one question mark comes out, not three.
  EXPECT_EQ(fromUtf8("a\xE2\x88\x9E" "b"), "a?b");  // infinity sign
}

TEST(CodePage, Utf16RoundTrip) {
  // The emoji lies above U+FFFF and needs a surrogate pair in UTF-16.
  const std::string utf8 = "Kennung ä 😀";
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(utf8)), utf8);
  EXPECT_EQ(utf8ToUtf16("ä"), u"ä");
}
