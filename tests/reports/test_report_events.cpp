// The attribute hook of the report plug-ins' generic event exports: the
// current value handed back into the host's buffer, never beyond its
// capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/events/event_handling.h"

namespace {

using kx::ArgText;
using kx::KxArg;
using kx::reports::CopyAttributeText;

template <class Unit>
KxArg arg(const Unit* p) {
  return reinterpret_cast<KxArg>(p);
}

// A buffer of capacity + 1 units with guard units behind it, filled with 'x'.
template <class String>
String guarded(size_t capacity) {
  return String(capacity + 1 + 4, 'x');
}

// Copies each case's source into a guarded buffer of its capacity.
template <class String>
struct CopyCase {
  String source;
  KxArg capacity;
  String copied;
};
template <class String>
void expectCopies(const std::vector<CopyCase<String>>& cases, ArgText encoding) {
  for (const auto& c : cases) {
    String buffer = guarded<String>(static_cast<size_t>(c.capacity));
    CopyAttributeText(arg(c.source.c_str()), arg(buffer.data()), c.capacity, encoding);
    EXPECT_TRUE(String(buffer.c_str()) == c.copied) << "capacity " << c.capacity;
    EXPECT_TRUE(buffer.substr(static_cast<size_t>(c.capacity) + 1) == String(4, 'x'))
        << "written beyond the capacity " << c.capacity;
  }
}

TEST(AttributeEventHandling, CopiesAtMostTheCapacityInUtf16) {
  expectCopies<std::u16string>({{u"Mahd", 10, u"Mahd"},
                                {u"Mahd", 4, u"Mahd"},
                                {u"Mahd", 2, u"Ma"},
                                {u"Mahd", 0, u""},
                                {u"", 5, u""},
                                {u"Größe", 3, u"Grö"},
                                {u"a\U0001F33F", 2, u"a"},  // the cut would split a surrogate pair
                                {u"a\U0001F33F", 3, u"a\U0001F33F"}},
                               ArgText::Utf16);
}

TEST(AttributeEventHandling, CopiesAtMostTheCapacityInEightBit) {
  expectCopies<std::string>({{"Wiese", 5, "Wiese"},
                             {"Wiese", 3, "Wie"},
                             {"Wiese", 0, ""},
                             {"Gr\xF6\xDF" "e", 4, "Gr\xF6\xDF"}},  // Windows-1252 bytes are copied as they are
                            ArgText::Ansi);
}

TEST(AttributeEventHandling, NoBufferOrNegativeCapacityWritesNothing) {
  const std::string source = "Wiese";
  std::string buffer = "unchanged";
  CopyAttributeText(arg(source.c_str()), arg(buffer.data()), -1, ArgText::Ansi);
  EXPECT_EQ(buffer, "unchanged");
  CopyAttributeText(arg(source.c_str()), 0, 10, ArgText::Utf16);  // must not crash
  CopyAttributeText(0, arg(buffer.data()), 3, ArgText::Ansi);
  EXPECT_EQ(std::string(buffer.c_str()), "") << "a missing source is an empty text";
}

TEST(AttributeEventHandling, SourceAndBufferMayBeTheSameMemory) {
  std::u16string text = u"Pflege";
  CopyAttributeText(arg(text.data()), arg(text.data()), 3, ArgText::Utf16);
  EXPECT_EQ(std::u16string(text.c_str()), u"Pfl");
}

}  // namespace
