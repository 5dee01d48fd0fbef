#pragma once
// The language-driver byte of a table header and the code page it names.
#include <cstdint>
#include <string>

#include "foundation/platform/codepage.h"

namespace kx::dbase {

// Code page named by a language-driver byte (unknown and 0 read as Windows-1252).
cp::CodePage codePageOfLanguageDriver(uint8_t ldid);
// The language-driver byte we write for a code page.
uint8_t languageDriverOf(cp::CodePage codePage);
// Name of a code page for people ("Windows-1252", "DOS 437", "DOS 850").
std::string codePageName(cp::CodePage codePage);

}  // namespace kx::dbase
