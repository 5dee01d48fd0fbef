/*
 * Settles the code page in which a table's texts are read, from the header's language byte and the
 * text of a .cpg beside the table. readCpgBeside fetches that text; chooseCodePage lets it decide
 * through codePageOfCpg and turns to the language byte only when there is no .cpg. Doubt ends in
 * Windows-1252 with a warning, not in an error. languageDriverOf goes the other way, from code
 * page to byte.
 */
#include "foundation/storage/dbase/language_driver.h"

#include <cstdio>

#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"

namespace kx::dbase {

cp::CodePage codePageOfLanguageDriver(uint8_t ldid) {
  switch (ldid) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19:
    case 0x1B:
      return cp::CodePage::Dos437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D:
    case 0x25: case 0x37:
      return cp::CodePage::Dos850;
    default: return cp::CodePage::Windows1252;
  }
}

bool isKnownLanguageDriver(uint8_t ldid) {
  // The Windows-1252 drivers: ANSI, and Western European ANSI in its variants.
  if (ldid == 0x03 || ldid == 0x57 || ldid == 0x58 || ldid == 0x59) return true;
  // Windows-1252 is also what bytes without a case of their own fall back to, so this result
  // cannot tell known from unknown; its own drivers are therefore tested first.
  return codePageOfLanguageDriver(ldid) != cp::CodePage::Windows1252;
}

uint8_t languageDriverOf(cp::CodePage codePage) {
  switch (codePage) {
    case cp::CodePage::Dos437: return 0x01;
    case cp::CodePage::Dos850: return 0x02;
    // Read back without a .cpg, 0 gives Windows-1252 and a warning.
    case cp::CodePage::Utf8: return 0x00;
    case cp::CodePage::Windows1252: break;
  }
  return 0x57;
}

std::string codePageName(cp::CodePage codePage) {
  switch (codePage) {
    case cp::CodePage::Dos437: return "DOS 437";
    case cp::CodePage::Dos850: return "DOS 850";
    case cp::CodePage::Utf8: return "UTF-8";
    case cp::CodePage::Windows1252: break;
  }
  return "Windows-1252";
}

std::optional<cp::CodePage> codePageOfCpg(std::string_view text) {
  std::string key;
  for (char c : platform::foldCase(platform::trimText(text)))
    if (c != ' ' && c != '-' && c != '_') key += c;
  // At most one prefix goes, and only when something follows it: "ANSI 1252" is "ansi1252" here
  // and becomes "1252", while a bare "ansi" stays whole and names no code page.
  for (const char* prefix : {"ansi", "windows", "cp", "oem", "ibm"})
    if (key.rfind(prefix, 0) == 0 && key.size() > std::string_view(prefix).size()) {
      key.erase(0, std::string_view(prefix).size());
      break;
    }
  if (key == "utf8") return cp::CodePage::Utf8;
  if (key == "1252") return cp::CodePage::Windows1252;
  if (key == "850") return cp::CodePage::Dos850;
  if (key == "437") return cp::CodePage::Dos437;
  return std::nullopt;
}

CodePageChoice chooseCodePage(uint8_t ldid, const std::optional<std::string>& cpgText) {
  CodePageChoice choice;
  if (cpgText) {
    if (const auto named = codePageOfCpg(*cpgText)) {
      choice.codePage = *named;
      choice.fromCpg = true;
      return choice;
    }
    // The language byte is not consulted here: even if it names DOS 850, choice keeps its default
    // Windows-1252.
    choice.warning = "Code-Page \"" + platform::trimText(*cpgText) +
                     "\" der .cpg-Datei ist unbekannt; die Texte werden als Windows-1252 gelesen.";
    return choice;
  }
  choice.codePage = codePageOfLanguageDriver(ldid);
  if (!isKnownLanguageDriver(ldid)) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", ldid);
    choice.warning = std::string("Die Tabelle nennt keine bekannte Code-Page (Sprachtreiber ") + byte +
                     ", keine .cpg-Datei); die Texte werden als Windows-1252 gelesen.";
  }
  return choice;
}

std::optional<std::string> readCpgBeside(const std::string& tablePath) {
  const std::string dir = platform::directoryPart(tablePath);
  std::string name = platform::fileName(tablePath);
  const size_t dot = name.rfind('.');
  // Only the last extension goes: A.B.dbf leads to A.B.cpg.
  if (dot != std::string::npos) name.erase(dot);
  const std::string cpg = platform::entryInDirectory(dir.empty() ? "./" : dir, name + ".cpg");
  if (!platform::fileExists(cpg)) return std::nullopt;
  return platform::readFile(cpg);
}

}  // namespace kx::dbase
