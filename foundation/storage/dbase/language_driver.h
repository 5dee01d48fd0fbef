#pragma once
// The code page of a table: the language-driver byte of its header, or the
// .cpg file GIS tools write beside it, which names it in words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/platform/codepage.h"

namespace kx::dbase {

// Code page named by a language-driver byte (unknown and 0 read as Windows-1252).
cp::CodePage codePageOfLanguageDriver(uint8_t ldid);
// Whether the byte names a code page we know (0, "none given", does not).
bool isKnownLanguageDriver(uint8_t ldid);
// The language-driver byte we write for a code page (0 for UTF-8, which only
// a .cpg can name).
uint8_t languageDriverOf(cp::CodePage codePage);
// Name of a code page for people ("Windows-1252", "DOS 437", "DOS 850", "UTF-8").
std::string codePageName(cp::CodePage codePage);

// The code page a .cpg names ("UTF-8", "1252", "ANSI 1252", "CP850", "437"
// ...; case and blanks do not matter); none when it names another.
std::optional<cp::CodePage> codePageOfCpg(std::string_view text);

// How a table's texts are read: a .cpg that names a known code page wins over
// the language byte; a table whose code page cannot be known (an unknown
// .cpg, or no .cpg and a language byte of 0 or unknown) is read as
// Windows-1252 and `warning` says so (German, for the user).
struct CodePageChoice {
  cp::CodePage codePage = cp::CodePage::Windows1252;
  bool fromCpg = false;
  std::string warning;
};
CodePageChoice chooseCodePage(uint8_t ldid, const std::optional<std::string>& cpgText);

// The .cpg beside a table ("TA_LIST.dbf" -> "TA_LIST.cpg", any case of the
// extension); its text, or none when there is no such file.
std::optional<std::string> readCpgBeside(const std::string& tablePath);

}  // namespace kx::dbase
