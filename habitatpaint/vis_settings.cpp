#include "habitatpaint/vis_settings.h"

#include "foundation/helpers/settings_access.h"

namespace kx::habitatpaint {

TVisSettings ReadVisSettings(const TVisSettings& defaults) {
  return {ReadIntFromProjectFile(kSectionVisualisierung, kKeyColorScheme, defaults.colorScheme),
          ReadIntFromProjectFile(kSectionVisualisierung, kKeyFillstyle, defaults.fillstyle),
          ReadIntFromProjectFile(kSectionVisualisierung, kKeyBTContent, defaults.btContent)};
}

bool WriteVisSettings(const TVisSettings& settings, bool withScheme) {
  // Stops at the first failure: a file that cannot be written stays as it was.
  return WriteIntToProjectFile(kSectionVisualisierung, kKeyFillstyle, settings.fillstyle) &&
         WriteIntToProjectFile(kSectionVisualisierung, kKeyBTContent, settings.btContent) &&
         (!withScheme || WriteIntToProjectFile(kSectionVisualisierung, kKeyColorScheme, settings.colorScheme));
}

}  // namespace kx::habitatpaint
