#pragma once
// The transaction import: the back office hands a transaction to the field
// as an exchange set. Its objects enter the transaction tables with their
// lock status, the transaction is registered, the host imports geometry and
// attribute data, the identifiers reserved for new objects join the pool,
// and the photos come in.
//
// The whole set is read and checked before anything changes: a set with a
// member that is no dBase table, lacks a field, or whose geodata or XML is
// missing or broken is refused with a message, and the project stays as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "editledger/exchange/foto_rows.h"

namespace kx::editledger {

// One row of the set's transaction list P "t.dbf".
struct TTransaktionslistenDaten {
  std::string Kennung;
  std::string Originalkennung;
  int32_t TID = -1;
  int32_t KartixID = -1;
  int32_t VNr = -1;
  int32_t Schreibend = -1;
  std::string changed = "IGNORED";
};

// Longest identifier of the transaction tables.
constexpr size_t cKennungWidth = 50;

// A set read whole and checked.
struct TImportSet {
  std::string folder;  // ends with a separator
  std::string prefix;
  bool hasTransactionList = false;
  std::vector<TTransaktionslistenDaten> objects;
  bool hasKennungList = false;
  std::vector<std::pair<int32_t, std::string>> kennungen;  // (TID, KENNUNG)
  bool hasFotoList = false;
  std::vector<TFotoMetadaten> fotos;
  std::vector<std::string> geodata;  // existing geodata members
  std::string xml;                   // P ".xml" when present
  // Rows that cannot be taken, named for one warning ("t.dbf Zeile 3: ...").
  std::vector<std::string> skipped;
};

// Thrown when a set must be refused; what() is the German message.
class TImportRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks the set D P; throws TImportRefused.
TImportSet ReadImportSet(const std::string& folder, const std::string& prefix);

// Whether an incoming status may replace an existing status of the same
// object in another transaction.
bool IsHigherState(int32_t Status1, int32_t Status2);

// The German letters of a DOS text that was read as Windows-1252, repaired.
std::string RepairCodePage(const std::string& text);

// The import (the export's procedure): true when an import ran.
bool VL1CustomImportProc();

// The steps, on a checked set.
void ImportTransActionList(const TImportSet& set);
void ImportTransActionNumbers(const std::string& tidFile, const std::string& folder);
void ImportKennungList(const TImportSet& set);
void ImportFotos(const TImportSet& set);
void ImportFotoList(const std::vector<TFotoMetadaten>& fotos);

}  // namespace kx::editledger
