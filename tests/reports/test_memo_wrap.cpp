// Wrapping of memo values.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reports/local/memo_wrap.h"
#include "reports/local/report_error.h"

namespace {

using kx::reportlocal::Wrap;
using Lines = std::vector<std::string>;

Lines wrap(const std::string& text, int lineLength) {
  Lines lines;
  Wrap(text, lineLength, lines);
  return lines;
}

struct WrapCase {
  const char* name;
  std::string text;
  int lineLength;
  Lines expected;
};

// GoogleTest finds this overload through the namespace of WrapCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapCases : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapCases, GivesTheLines) {
  const auto& c = GetParam();
  EXPECT_EQ(wrap(c.text, c.lineLength), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Memos, WrapCases,
    ::testing::Values(
        WrapCase{"Empty", "", 10, {}},
        WrapCase{"CutAfterBlankKeepsIt", "aaa bbb ccc", 8, {"aaa bbb ", "ccc"}},
        WrapCase{"HardCutWithoutBlank", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        WrapCase{"LeadingPairGivesEmptyLine", "\r\nab", 10, {"", "ab"}},
        WrapCase{"TwoPairsGiveEmptyLine", "a\r\n\r\nb", 10, {"a", "", "b"}},
        WrapCase{"TrailingPairAddsNothing", "ab\r\n", 10, {"ab"}},
        WrapCase{"LoneBreaksStayInside", "a\nb\rc", 10, {"a\nb\rc"}},
        WrapCase{"ExactlyTheLength", std::string(300, 'x'), 300, {std::string(300, 'x')}},
        // A pair right after the limit: the piece before it is cut first.
        WrapCase{"PairBeyondTheLimit", "abcd\r\nef", 3, {"abc", "d", "ef"}},
        // A full line right before a pair: the pair then opens an empty line.
        WrapCase{"PairRightAfterAFullLine", "abc\r\nef", 3, {"abc", "", "ef"}},
        WrapCase{"LengthOne", "a b", 1, {"a", " ", "b"}},
        // Characters, not bytes: umlauts count once.
        WrapCase{"UmlautsAreOneCharacter", "äöü ßÄÖ", 4, {"äöü ", "ßÄÖ"}},
        WrapCase{"BlankOnlyAtTheStart", " abcdef", 4, {" ", "abcd", "ef"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Wrap, RefusesLineLengthsBelowOne) {
  for (int length : {0, -1, -80}) {
    Lines lines;
    // The refusal must come before anything is appended, hence the check that the list is still
    // empty after the throw.
    try {
      Wrap("abc", length, lines);
      ADD_FAILURE() << "no refusal for " << length;
    } catch (const kx::reportlocal::ReportError& e) {
      EXPECT_NE(std::string(e.what()).find("Zeilenlänge"), std::string::npos);
    }
    EXPECT_TRUE(lines.empty());
  }
}

TEST(Wrap, LongMemosNeedNoDeepStack) {
  // Two hundred thousand lines: a recursion per line would exhaust the stack.
  std::string memo;
  // Each "ab " fills the limit of 3 exactly and ends in a blank, so every repetition becomes one
  // line.
  for (int i = 0; i < 200000; ++i) memo += "ab ";
  const Lines lines = wrap(memo, 3);
  ASSERT_EQ(lines.size(), 200000u);
  EXPECT_EQ(lines.front(), "ab ");
  EXPECT_EQ(lines.back(), "ab ");
}

// The definition, recursive as it is written down, on code points: the
// reference the iterative wrap must match.
void reference(const std::u32string& text, size_t length, std::vector<std::u32string>& list) {
  if (text.empty()) return;
  const size_t pos = text.find(U"\r\n");
  // p is the one-based position of the first pair, 0 if there is none. For "ab\r\ncd" it is 3: the
  // line is the first p - 1 = 2 characters, and the rest starts at index p + 1 = 4.
  const size_t p = pos == std::u32string::npos ? 0 : pos + 1;
  if (p == 1) {
    list.emplace_back();
    return reference(text.substr(2), length, list);
  }
  // A pair counts only if its CR lies within the limit. "abc\r\nef" at 3 has p = 4, so "abc" is
  // cut as a full line first and the pair, now leading, adds an empty one.
  if (p >= 2 && p <= length) {
    list.push_back(text.substr(0, p - 1));
    return reference(text.substr(p + 1), length, list);
  }
  if (p == 0 && text.size() <= length) {
    list.push_back(text);
    return;
  }
  // The piece is cut back to its last blank, which stays on the line; without a blank it keeps the
  // full length. " abcdef" at 4 gives " ", then "abcd" and "ef". As length is at least 1 the piece
  // is never empty, so each call shortens the text and the recursion ends.
  std::u32string piece = text.substr(0, length);
  while (!piece.empty() && piece.back() != U' ') piece.pop_back();
  if (piece.empty()) piece = text.substr(0, length);
  list.push_back(piece);
  reference(text.substr(piece.size()), length, list);
}

std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {  // the test alphabet stays below U+0800
      // Two-byte form: ä is U+00E4, giving 0xC3 from the upper bits and 0xA4 from the lower six.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST(Wrap, MatchesTheRecursiveDefinition) {
  const std::u32string alphabet = U"ab \r\nä";
  // The fixed seed and plain modulo, rather than a library distribution, give the same texts on
  // every run. Six characters over at most 39 places make pairs, lone breaks and blanks frequent
  // around limits of 1 to 10.
  std::mt19937 random(4711);
  for (int round = 0; round < 5000; ++round) {
    std::u32string text(random() % 40, U'a');
    for (auto& c : text) c = alphabet[random() % alphabet.size()];
    const size_t length = 1 + random() % 10;
    std::vector<std::u32string> expected;
    reference(text, length, expected);
    Lines expectedUtf8;
    for (const auto& line : expected) expectedUtf8.push_back(utf8(line));
    ASSERT_EQ(wrap(utf8(text), static_cast<int>(length)), expectedUtf8) << "length " << length;
  }
}

}  // namespace
