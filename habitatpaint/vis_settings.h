#pragma once
// The drawing settings of a project: section Visualisierung of KXProjekt.kxp.
// Drawing and the dialog read them with different defaults.
#include <cstdint>

namespace kx::habitatpaint {

enum TVisFillstyle { fsSolid, fsHatch, fsUnknown };
enum TVisBTContent { bcBiotoptyp, bcOekotyp, bcBewertung, bcUnknown };

inline constexpr const char* kSectionVisualisierung = "Visualisierung";
inline constexpr const char* kKeyColorScheme = "ColorScheme";
inline constexpr const char* kKeyFillstyle = "Fillstyle";
inline constexpr const char* kKeyBTContent = "BTContent";

// The three keys as stored: scheme id, index of the fill style (0 solid,
// 1 hatched), index of the classification (0 biotope type, 1 habitat,
// 2 overall assessment).
struct TVisSettings {
  int32_t colorScheme;
  int32_t fillstyle;
  int32_t btContent;
};

inline constexpr TVisSettings kDrawingDefaults{1, 0, 0};
inline constexpr TVisSettings kDialogDefaults{0, 1, 0};

// Each key read from the project file; a key that is absent or no integer
// takes its default.
TVisSettings ReadVisSettings(const TVisSettings& defaults);

// Writes Fillstyle and BTContent, and ColorScheme unless withScheme is false.
// False when the project file could not be written.
bool WriteVisSettings(const TVisSettings& settings, bool withScheme);

}  // namespace kx::habitatpaint
