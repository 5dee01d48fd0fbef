#include "foundation/storage/dbase/language_driver.h"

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

uint8_t languageDriverOf(cp::CodePage codePage) {
  switch (codePage) {
    case cp::CodePage::Dos437: return 0x01;
    case cp::CodePage::Dos850: return 0x02;
    case cp::CodePage::Windows1252: break;
  }
  return 0x57;
}

std::string codePageName(cp::CodePage codePage) {
  switch (codePage) {
    case cp::CodePage::Dos437: return "DOS 437";
    case cp::CodePage::Dos850: return "DOS 850";
    case cp::CodePage::Windows1252: break;
  }
  return "Windows-1252";
}

}  // namespace kx::dbase
