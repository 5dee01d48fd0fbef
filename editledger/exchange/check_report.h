#pragma once
// The transaction check report ("Prüfbericht"): how many transactions the
// project holds and how many of their objects were created, deleted,
// changed, or imported for writing or reading; on request a text listing,
// per transaction, the identifiers of its new, deleted and changed objects,
// shown in a window and saved as a text file.
#include <cstdint>
#include <string>
#include <vector>

#include "editledger/transactions/transaction_tables.h"
#include "foundation/ui/form.h"

namespace kx::editledger {

// "Prüfbericht": the six counts, taken once when the window is made.
class TFormTransActionReport : public ui::Form {
 public:
  explicit TFormTransActionReport(TTransactionTables tables);

  int32_t nTransactions = 0;
  int32_t nNewObjects = 0;
  int32_t nDeletedObjects = 0;
  int32_t nImportedObjects = 0;
  int32_t nReadOnlyObjects = 0;
  int32_t nChangedObjects = 0;

  void FormCreate();
  void BtnShowReportClick();

 private:
  TTransactionTables tables_;
};

// "Transaktionsbericht": the report text with closing and saving.
class TFormPrintReport : public ui::Form {
 public:
  TFormPrintReport();
  void btnSaveClick();
};

// One transaction of the report with the identifiers of its new, deleted
// and changed objects, each list in the order of the rows of TA_LIST.
struct TReportTransaction {
  TTransactionMetadata transaction;
  std::vector<std::string> newObjects;
  std::vector<std::string> deletedObjects;
  std::vector<std::string> changedObjects;
};

// The transactions of TA_ID, in the order the table yields them, with their lists.
std::vector<TReportTransaction> ReportTransactions(const TTransactionTables& tables);

// The report text, one string per line, dated with the given text.
std::vector<std::string> TransActionReportLines(const TTransactionTables& tables, const std::string& date);

// The objects of TA_LIST by status (SCHREIBEND 0 to 3) and those of status 1
// marked UPDATE, counted in one walk through the table; zero when it is
// missing, and an error box when it cannot be read.
struct TListCounts {
  int32_t byStatus[4] = {0, 0, 0, 0};
  int32_t updated = 0;
};
TListCounts CountTransactionList(const TTransactionTables& tables);

// Empty when TA_ID (if present) and TA_LIST can be read whole with the
// fields the report needs; otherwise a German message naming file and fault.
std::string TransactionTablesFault(const TTransactionTables& tables);

// Writes the lines as Windows-1252 text with CR LF, replacing the file
// only when the whole text was written; false when it could not be written.
bool WriteAnsiLines(const std::string& path, const std::vector<std::string>& lines);

// The export: the counts window when the project holds transaction data.
bool MakeTransActionReportProc();

}  // namespace kx::editledger
