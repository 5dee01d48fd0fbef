#pragma once
// The transaction export: the changes of one transaction go back to the back
// office as an exchange set in a folder the user chooses (report, .tid,
// the host's XML and geodata of the new and changed objects, action list,
// photo list with the pictures), then the check-in launcher may start.
//
// The set is written whole or not at all: every member goes first into a
// staging folder beside the set and is moved into place at the end; a
// failure removes what the run wrote and leaves an earlier set as it was.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editledger/transactions/transaction_tables.h"

namespace kx::editledger {

// Longest identifier the action list holds.
constexpr size_t cActionKennungWidth = 41;

// The export (the export's procedure): true when the set was written.
bool VL1CustomExportProc();

// The TID to export, -1 when there is none or the choice was cancelled.
int32_t GetTransaktionsIDExport();
// The export file name from a save dialog; empty when cancelled.
std::string getExportName();

// The rows of TA_LIST with that TID in file order.
std::vector<TObjectMetadata> TransactionRows(const TTransactionTables& tables, int32_t tid);

// The action rows (KENNUNG, AKTION) of one TA_LIST row; none for SCHREIBEND 0.
std::vector<std::pair<std::string, std::string>> ActionRows(const TObjectMetadata& row);

// The action list D P "_aktion.dbf" of the rows (created under the first
// eight characters of P "_aktion", then given the full name).
void CreateActionList(const std::string& prefix, const std::string& folder, const std::vector<TObjectMetadata>& rows);

// An empty photo list D P "pc.dbf" with its memo file.
void CreateFotoTabelle(const std::string& prefix, const std::string& folder);
// The photo list of the objects' local photos and their pictures in D P
// "_Fotos"; returns the short names of listed photos whose picture was not found.
std::vector<std::string> ExportFotoTabelle(const std::string& prefix, const std::string& folder,
                                           const std::vector<std::string>& kennungen);

// The report D P "_rp.txt" lines of the rows.
std::vector<std::string> ExportReportLines(const std::vector<TObjectMetadata>& rows);

}  // namespace kx::editledger
