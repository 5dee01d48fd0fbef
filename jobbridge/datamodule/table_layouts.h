#pragma once
// The transaction tables of the project directory in JobBridge's layout:
// TA_ID (transactions), TA_LIST (objects, ten columns: the transaction
// plug-in's seven and DomObjID, GeoChng, AttChng) and TA_KL (free
// identifiers with their domain object id), their names, status values and
// change markers, and the checks that tell a table of a known layout from a
// damaged or foreign one.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/storage/dbase/table.h"

namespace kx::jobbridge {

constexpr const char* cTransactionIDTableName = "TA_ID";
constexpr const char* cTransActionListName = "TA_LIST";
// TA_LIST is rebuilt under this name while its layout is upgraded.
constexpr const char* cTransActionListUpgradeName = "TA_LIST1";
constexpr const char* cKennungListName = "TA_KL";

// Status of an object in TA_LIST (SCHREIBEND).
constexpr int32_t cObjectReadOnly = 0;
constexpr int32_t cObjectVelano = 1;
constexpr int32_t cObjectKartix = 2;
constexpr int32_t cObjectDeleted = 3;

// Change markers in TA_LIST (CHANGED).
constexpr const char* cActionIgnored = "IGNORED";
constexpr const char* cActionUpdated = "UPDATE";
constexpr const char* cActionNew = "NEW";
constexpr const char* cActionDeleted = "DELETE";

// Column names.
namespace column {
constexpr const char* TID = "TID";
constexpr const char* NAME = "NAME";
constexpr const char* OWNER = "OWNER";
constexpr const char* KARTIXID = "KARTIXID";
constexpr const char* VGNR = "VGNR";
constexpr const char* SCHREIBEND = "SCHREIBEND";
constexpr const char* KENNUNG = "KENNUNG";
constexpr const char* CHANGED = "CHANGED";
constexpr const char* KENNUNGO = "KENNUNGO";
constexpr const char* DomObjID = "DomObjID";
constexpr const char* GeoChng = "GeoChng";
constexpr const char* AttChng = "AttChng";
}  // namespace column

// Widths of the text columns.
constexpr int kNameWidth = 75;     // TA_ID NAME and OWNER, TA_KL KENNUNG
constexpr int kKennungWidth = 50;  // TA_LIST KENNUNG and KENNUNGO
constexpr int kChangedWidth = 15;
constexpr int kDomObjIdWidth = 50;

std::vector<dbase::Field> TransactionIdLayout();
std::vector<dbase::Field> TransactionListLayout();  // the ten columns
std::vector<dbase::Field> KennungListLayout();

// What an open TA_LIST is.
enum class ListLayout {
  Full,     // the ten columns
  Base,     // the transaction plug-in's seven columns, to be upgraded
  Unknown,  // anything else: neither read as TA_LIST nor upgraded
};
ListLayout TransactionListLayoutOf(const dbase::Table& table);
// Empty when the table has every column of the layout with a usable type;
// else a German description of the first column that does not fit.
std::string LayoutFault(const dbase::Table& table, const std::vector<dbase::Field>& layout);

}  // namespace kx::jobbridge
