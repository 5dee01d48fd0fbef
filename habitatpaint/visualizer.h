#pragma once
// TVisualizer: the symbol of a biotope-type area or a VB assessment area from
// its attributes, the four classifications and the current colour scheme,
// all held in memory; a symbol request reads no database.
#include <cstdint>
#include <vector>

#include "foundation/hostapi/records.h"
#include "habitatpaint/classification_list.h"
#include "habitatpaint/datamodule_vis.h"
#include "habitatpaint/vis_settings.h"

namespace kx::habitatpaint {

// The classes drawn here; all others are left to the host.
inline constexpr int32_t kClassBiotoptyp = 7660130;
inline constexpr int32_t kClassVBBewertung = 7690510;

// Fill patterns of the host.
inline constexpr uint8_t kPatternSolid = 7;
inline constexpr uint8_t kPatternHatch = 5;

class TVisualizer {
 public:
  // create: reads the settings for drawing, the current colour scheme and
  // the four classifications. Throws when a table cannot be read.
  explicit TVisualizer(TDataModuleVis& pDataModule);

  // Stores the three values, reloads the colour scheme and redraws the map.
  void SetVisualisationParams(int32_t pColorSchemeID, TVisFillstyle pFillstyle, TVisBTContent pBTContent);

  // Fill the symbol of a biotope-type area (fill, pattern, outline) or a VB
  // area (fill and pattern). Always true.
  int16_t DrawBT(TKXObjectData* PObjectData, TSymbolDataStruct* PSymbolData);
  int16_t DrawVB(TKXObjectData* PObjectData, TSymbolDataStruct* PSymbolData);

  // 0 is fsSolid, any other index fsHatch.
  static TVisFillstyle FillStyleIndex2Value(int32_t pIndex);
  // 1 is bcOekotyp, 2 bcBewertung, any other index bcBiotoptyp.
  static TVisBTContent BTContentIndex2Value(int32_t pIndex);

  int32_t SchemaID() const { return mSchemaID; }

 private:
  const TSchemaEntry* entryOf(int32_t klasse) const;
  uint8_t pattern() const { return mFillstyle == fsSolid ? kPatternSolid : kPatternHatch; }

  TDataModuleVis* mDataModule;
  TVisFillstyle mFillstyle = fsUnknown;
  TVisBTContent mBTContent = bcUnknown;
  int32_t mSchemaID = 0;
  std::vector<TSchemaEntry> mCurrSchema;
  int32_t mCurrColorBT62 = 0;
  int32_t mCurrColorNotBT62 = 0;
  TClassificationList mBTBTClassification;
  TClassificationList mBTOTClassification;
  TClassificationList mBTEZClassification;
  TClassificationList mVBClassification;
};

}  // namespace kx::habitatpaint
