/*
 * Turns an object's attribute into a fill colour in two steps held in memory: a classification
 * gives the class of the attribute's code, and the colour scheme gives the colours of that class.
 * The constructor loads both, and SetVisualisationParams later exchanges only the scheme and the
 * drawing choices. DrawBT and DrawVB write the result into the host's symbol record and return -1
 * whether or not they drew.
 */
#include "habitatpaint/visualizer.h"

#include "foundation/helpers/host_values.h"
#include "foundation/helpers/text_values.h"
#include "foundation/hostapi/kxapi.h"

namespace kx::habitatpaint {

TVisualizer::TVisualizer(TDataModuleVis& pDataModule) : mDataModule(&pDataModule) {
  const TVisSettings s = ReadVisSettings(kDrawingDefaults);
  mSchemaID = s.colorScheme;
  mFillstyle = FillStyleIndex2Value(s.fillstyle);
  mBTContent = BTContentIndex2Value(s.btContent);
  // A reader that throws ends the construction, so an existing visualizer has had its scheme and
  // its lists loaded.
  mDataModule->FillColorScheme(mSchemaID, mCurrSchema, mCurrColorBT62, mCurrColorNotBT62);
  mDataModule->Readclassification(kTableBiotoptypListe, mBTBTClassification);
  mDataModule->Readclassification(kTableErhaltungszustandListe, mBTEZClassification);
  mDataModule->Readclassification(kTableOekotypListe, mBTOTClassification);
  mDataModule->Readclassification(kTableVBBewertung, mVBClassification);
}

void TVisualizer::SetVisualisationParams(int32_t pColorSchemeID, TVisFillstyle pFillstyle,
                                         TVisBTContent pBTContent) {
  mSchemaID = pColorSchemeID;
  mFillstyle = pFillstyle;
  mBTContent = pBTContent;
  mDataModule->FillColorScheme(mSchemaID, mCurrSchema, mCurrColorBT62, mCurrColorNotBT62);
  kxRedraw();
}

TVisFillstyle TVisualizer::FillStyleIndex2Value(int32_t pIndex) { return pIndex == 0 ? fsSolid : fsHatch; }

TVisBTContent TVisualizer::BTContentIndex2Value(int32_t pIndex) {
  switch (pIndex) {
    case 1:
      return bcOekotyp;
    case 2:
      return bcBewertung;
    default:
      return bcBiotoptyp;
  }
}

// The pointer leads into mCurrSchema and holds only until the scheme is loaded again. Of entries
// with the same class the first is taken. An unlisted code arrives as -1 and finds nothing unless
// the scheme has a class -1.
const TSchemaEntry* TVisualizer::entryOf(int32_t klasse) const {
  for (const TSchemaEntry& e : mCurrSchema)
    if (e.ClassID() == klasse) return &e;
  return nullptr;
}

int16_t TVisualizer::DrawBT(TKXObjectData* PObjectData, TSymbolDataStruct* PSymbolData) {
  if (!PObjectData || !PSymbolData || !PSymbolData->ParamData) return -1;
  // The attribute reads below name no object, so this one is passed to the host first.
  kxSynchronize(PObjectData);
  // Stays 0 when the code is not listed or its class has no entry. A code of class 3 with a scheme
  // entry for 3 whose colour is 255 gives 255.
  int32_t fill = 0;
  switch (mBTContent) {
    case bcOekotyp:
      if (auto* e = entryOf(mBTOTClassification.ClassOf(MyGetValueByName("BTypHTyp", "Oekotyp")))) fill = e->ColorOE();
      break;
    case bcBewertung:
      if (auto* e = entryOf(mBTEZClassification.ClassOf(MyGetValueByName("BTypHTyp", "Erhaltungszustand"))))
        fill = e->ColorEZ();
      break;
    default:
      if (auto* e = entryOf(mBTBTClassification.ClassOf(MyGetValueByName("BTypHTyp", "Biotoptyp")))) fill = e->ColorBT();
      break;
  }
  const bool protectedType = MyStrToBool(MyGetValueByName("BtypHTyp", "ist_P62_typ"));
  TSymbolParams& p = *PSymbolData->ParamData;
  PSymbolData->UseSymbol = 0;
  p.Brushcolor = static_cast<uint32_t>(fill);
  p.color = protectedType ? mCurrColorBT62 : mCurrColorNotBT62;
  p.Linienbreite = protectedType ? 3 : 1;
  p.FuellMuster = pattern();
  return -1;
}

// Sets no outline: colour and line width stay as the host filled them.
int16_t TVisualizer::DrawVB(TKXObjectData* PObjectData, TSymbolDataStruct* PSymbolData) {
  if (!PObjectData || !PSymbolData || !PSymbolData->ParamData) return -1;
  kxSynchronize(PObjectData);
  int32_t fill = 0;
  if (auto* e = entryOf(mVBClassification.ClassOf(MyGetValueByName("bewertg", "bewertg")))) fill = e->ColorVB();
  TSymbolParams& p = *PSymbolData->ParamData;
  PSymbolData->UseSymbol = 0;
  p.Brushcolor = static_cast<uint32_t>(fill);
  p.FuellMuster = pattern();
  return -1;
}

}  // namespace kx::habitatpaint
