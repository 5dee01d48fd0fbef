#pragma once
// Records exchanged with the host by pointer: packed, little-endian, with the
// layouts the host fixes. Texts inside records are 8-bit Windows-1252.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// TDrawTyp: geometry kind of an object.
enum TDrawTyp : uint8_t {
  dtNone = 0,
  dtMultiPoint = 1,
  dtLine = 2,
  dtArea = 3,
  dtDecorationText = 4,
  dtDecorationLine = 5,
  dtPoint = 6,
  dtGrid = 7,
  dtDivide = 8,
  dtMove = 9,
  dtComplex = 10,
};

struct TKXObjectData {
  uint8_t Typ;        // TDrawTyp
  uint8_t reserved0;
  uint8_t OKLType;
  uint8_t reserved1;
  char* Kennung;      // caller's buffer for the identifier
  int32_t Klasse;     // class id
  int32_t Id;         // KARTIXID
};

struct TGetNewKennung {
  char* Kennung;      // identifier buffer
  uint16_t maxChar;   // its capacity
  uint8_t UseDialog;  // 8-bit boolean: the host still asks the user
};

// Class names; ShortName and LongName point at caller buffers of
// kClassNameCapacity bytes each.
struct TObjectClassData {
  int32_t ClassId;
  char* ShortName;
  char* LongName;
  uint8_t ClassType;  // 100: definition geometry
};
constexpr int kClassNameCapacity = 256;

// Filled by kxGetValueByNameEX for coded values.
struct TKXValueData {
  int32_t AtomId;        // -1 when the call failed
  char ShortText[256];   // offset 4
  char LongText[256];    // offset 260
};

struct TSymbolParams {
  int32_t structSize;
  int32_t callAgain;
  int32_t count;
  double scaleType;
  int32_t color;
  double symbolSize;
  double rotation;
  uint16_t textSize;
  char* text;
  double xOffset;
  double yOffset;
  int32_t SymbolTyp;
  uint32_t Brushcolor;
  uint16_t FontNameSize;
  char* FontName;
  uint8_t PunktTyp;
  uint8_t LinienTyp;
  uint8_t FuellMuster;
  uint8_t SchriftTyp;
  int32_t Linienbreite;
  int32_t Textheight;
  int32_t textColor;
  uint32_t textFormat;
  uint16_t textWeight;
};

struct TSymbolDataStruct {
  int32_t UseSymbol;
  int32_t SymbolID;
  int32_t ChangeParam;
  TSymbolParams* ParamData;
};

// Class filter and result of kxQueryGeoObjects.
struct TKXClassFilter {
  int32_t Count;
  int32_t* ClassIds;
};
struct TKXQueryResult {
  int32_t Capacity;  // number of slots in Ids
  int32_t* Ids;      // filled by the host
};

#pragma pack(pop)

static_assert(sizeof(TKXValueData) == 516);
static_assert(offsetof(TKXValueData, ShortText) == 4);
static_assert(offsetof(TKXValueData, LongText) == 260);

// The 32-bit layouts the real host expects.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TKXObjectData) == 16);
static_assert(offsetof(TKXObjectData, Kennung) == 4);
static_assert(offsetof(TKXObjectData, Klasse) == 8);
static_assert(offsetof(TKXObjectData, Id) == 12);
static_assert(sizeof(TGetNewKennung) == 7);
static_assert(offsetof(TGetNewKennung, maxChar) == 4);
static_assert(offsetof(TGetNewKennung, UseDialog) == 6);
static_assert(sizeof(TObjectClassData) == 13);
static_assert(sizeof(TSymbolDataStruct) == 16);
static_assert(offsetof(TSymbolDataStruct, ParamData) == 12);
static_assert(sizeof(TSymbolParams) == 98);
static_assert(offsetof(TSymbolParams, color) == 20);
static_assert(offsetof(TSymbolParams, textSize) == 40);
static_assert(offsetof(TSymbolParams, text) == 42);
static_assert(offsetof(TSymbolParams, SymbolTyp) == 62);
static_assert(offsetof(TSymbolParams, Brushcolor) == 66);
static_assert(offsetof(TSymbolParams, FontName) == 72);
static_assert(offsetof(TSymbolParams, FuellMuster) == 78);
static_assert(offsetof(TSymbolParams, Linienbreite) == 80);
static_assert(offsetof(TSymbolParams, textWeight) == 96);
#endif

// Offsets that hold on every platform (no pointer before them).
static_assert(offsetof(TSymbolParams, color) == 20);
static_assert(offsetof(TSymbolParams, textSize) == 40);
