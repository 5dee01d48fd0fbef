/*
 * Checks, counts and lists the transaction data of the project. MakeTransActionReportProc lets the
 * counts window open only after the tables have been read through once without a fault. The window
 * takes its counts when it is made and keeps the tables, from which its button later builds the
 * listing. That listing goes either to the printed report of the edition or, as text lines, to a
 * second window that can save them.
 */
#include "editledger/exchange/check_report.h"

#include "editledger/transactions/edition.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/guards.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/date.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/regional.h"
#include "foundation/storage/dbase/table.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

namespace {

// Section and key of the project file under which the last chosen report path is remembered.
constexpr const char* kSection = "Transaktionsdaten";
constexpr const char* kReportFileName = "ReportFileName";

using ui::ControlKind;

// Reads every live row's fields; throws dbase::Error on a damaged table.
void readWhole(const std::string& path, std::initializer_list<const char*> textFields,
               std::initializer_list<const char*> integerFields) {
  const dbase::Table t = dbase::Table::open(path, dbase::Access::ReadOnly);
  // The fields are required before the scan, so a table without rows is tested for them too.
  for (const char* f : textFields) t.requireField(f);
  for (const char* f : integerFields) t.requireField(f);
  t.scan([&](const dbase::Row& row) {
    // The values are discarded; reading them is the test.
    for (const char* f : textFields) (void)row.text(f);
    // A null passes, but a value that is present and does not read as an integer is a fault.
    // Record numbers start at 0, so record 0 is reported as "Zeile 1".
    for (const char* f : integerFields)
      if (!row.isNull(f) && !row.integer(f))
        throw dbase::Error("Zeile " + std::to_string(row.recno() + 1) + ": " + f + " ist keine ganze Zahl");
    return true;
  });
  // Damage is handed over as text, not thrown, so it is turned into an exception here and the
  // caller has one way to learn of every fault.
  if (!t.damage().empty()) throw dbase::Error(t.damage());
}

}  // namespace

TListCounts CountTransactionList(const TTransactionTables& tables) {
  TListCounts counts;
  const std::string path = tables.filePath(cTransActionListName);
  if (!platform::fileExists(path)) return counts;
  return reportingGuard(counts, [&] {
    const dbase::Table t = dbase::Table::open(path, dbase::Access::ReadOnly);
    t.scan([&](const dbase::Row& row) {
      // A null status becomes -1, which the range test below drops.
      const int64_t status = row.integer("SCHREIBEND").value_or(-1);
      // The range test also guards the index into the four counters: a row with status 7 is
      // counted nowhere.
      if (status >= cObjectReadOnly && status <= cObjectDeleted) ++counts.byStatus[status];
      // An updated row has already been counted under its status, so updated is a subset of that
      // counter and must not be added to it.
      if (status == cObjectVelano && row.text("CHANGED") == cActionUpdated) ++counts.updated;
      return true;
    });
    return counts;
  });
}

// Goes through the tables in order and returns the message for the first fault, so a fault in the
// second table shows only once the first reads well.
std::string TransactionTablesFault(const TTransactionTables& tables) {
  struct Check {
    const char* table;
    std::initializer_list<const char*> texts;
    std::initializer_list<const char*> integers;
  };
  // An edition that lists a transaction without NAME as "unbekannt" needs neither NAME nor OWNER.
  const Check named{cTransactionIDTableName, {"NAME", "OWNER"}, {"TID"}};
  const Check unnamed{cTransactionIDTableName, {}, {"TID"}};
  const Check checks[] = {thisEdition().transactionNameOptional ? unnamed : named,
                          {cTransActionListName, {"KENNUNG", "CHANGED"}, {"TID", "SCHREIBEND"}}};
  for (const Check& c : checks) {
    const std::string path = tables.filePath(c.table);
    // A missing table is no fault here; whether the list exists is asked separately by
    // MakeTransActionReportProc.
    if (!platform::fileExists(path)) continue;
    try {
      readWhole(path, c.texts, c.integers);
    } catch (const std::exception& e) {
      return "Die Transaktionsdaten in " + platform::fileName(path) + " können nicht gelesen werden: " + e.what();
    }
  }
  return {};
}

std::vector<TReportTransaction> ReportTransactions(const TTransactionTables& tables) {
  auto kennungen = [](const std::vector<TObjectMetadata>& rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(r.Kennung);
    return out;
  };
  std::vector<TReportTransaction> out;
  for (TTransactionMetadata& t : tables.GetTransactions()) {
    // The ID is taken before t is moved into the new entry, so the three queries that follow do
    // not read a moved-from object.
    const int32_t tid = t.ID;
    out.push_back({std::move(t), kennungen(tables.GetObjectsByStatus(cObjectKartix, tid)),
                   kennungen(tables.GetObjectsByStatus(cObjectDeleted, tid)),
                   kennungen(tables.GetUpdatedObjects(tid))});
  }
  return out;
}

std::vector<std::string> TransActionReportLines(const TTransactionTables& tables, const std::string& date) {
  std::vector<std::string> lines{"VELANO-Transaktions-Prüfbericht", "", "Datum: " + date, "", ""};
  auto section = [&](const char* title, const std::vector<std::string>& kennungen) {
    // Two new identifiers give "neue Objekte (2):", two lines indented by a tab and an empty line.
    // An empty list still gets its heading, with (0).
    lines.push_back(std::string(title) + " (" + std::to_string(kennungen.size()) + "):");
    for (const auto& k : kennungen) lines.push_back("\t" + k);
    lines.emplace_back();
  };
  for (const TReportTransaction& r : ReportTransactions(tables)) {
    lines.push_back("Transaktionsnummer: " + std::to_string(r.transaction.ID));
    lines.push_back("Name: " + r.transaction.Name);
    lines.push_back("Gebietsbetreuer: " + r.transaction.Owner);
    lines.emplace_back();
    section("neue Objekte", r.newObjects);
    section("gelöschte Objekte", r.deletedObjects);
    section("geänderte Objekte", r.changedObjects);
    lines.insert(lines.end(), 2, "");
  }
  lines.insert(lines.end(), 3, "");
  return lines;
}

bool WriteAnsiLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, ends with CR LF. The whole text is put together in memory
  // first, so that it can be written in one step.
  for (const auto& l : lines) text += cp::ansi(l) + "\r\n";
  return platform::writeFileAtomic(path, text);
}

// ---------------------------------------------------------------- counts window

TFormTransActionReport::TFormTransActionReport(TTransactionTables tables)
    : Form("TFormTransActionReport", "Prüfbericht"), tables_(std::move(tables)) {
  const std::pair<const char*, const char*> labels[] = {
      {"LabelnTransactions", "Anzahl der Transaktionen:"},
      {"LabelnNewObjects", "Anzahl neu erzeugter Objekte:"},
      {"LabelnDeletedObjects", "Anzahl gelöschter Objekte:"},
      {"LabelnImportedObjects", "Anzahl importierter Objekte (schreibend):"},
      {"LabelnReadOnlyObjects", "Anzahl importierter Objekte (lesend):"},
      {"LabelnChangedObjects", "Anzahl geänderter Objekte:"}};
  int n = 1;
  // Each pair makes two labels: a numbered one with the fixed text, and one that shows the count.
  // FormCreate finds the second by its name, so the names here and there must agree.
  for (const auto& [name, text] : labels) {
    add(ControlKind::Label, "Label" + std::to_string(n++), text);
    add(ControlKind::Label, name, "0");
  }
  add(ControlKind::Button, "BtnShowReport", "Prüfbericht anzeigen ").onClick = [this] { BtnShowReportClick(); };
  add(ControlKind::Button, "BtnClose", "S&chließen").modalResult = ui::mrClose;
  // Must come last, since it fills labels that have to exist by then.
  FormCreate();
}

void TFormTransActionReport::FormCreate() {
  ui::WaitCursor wait;
  nTransactions = tables_.CountTransactions();
  const TListCounts counts = CountTransactionList(tables_);
  nNewObjects = counts.byStatus[cObjectKartix];
  nDeletedObjects = counts.byStatus[cObjectDeleted];
  // Deleted objects are included among the imported ones: with 5 objects of status cObjectVelano
  // and 2 deleted, the window shows 7 imported and 2 deleted. The counts therefore overlap and do
  // not add up to the number of objects.
  nImportedObjects = counts.byStatus[cObjectVelano] + nDeletedObjects;
  nReadOnlyObjects = counts.byStatus[cObjectReadOnly];
  nChangedObjects = counts.updated;
  control("LabelnTransactions").caption = std::to_string(nTransactions);
  control("LabelnNewObjects").caption = std::to_string(nNewObjects);
  control("LabelnDeletedObjects").caption = std::to_string(nDeletedObjects);
  control("LabelnImportedObjects").caption = std::to_string(nImportedObjects);
  control("LabelnReadOnlyObjects").caption = std::to_string(nReadOnlyObjects);
  control("LabelnChangedObjects").caption = std::to_string(nChangedObjects);
}

void TFormTransActionReport::BtnShowReportClick() {
  // Decided by the counts taken when the window was made. Imported and read-only objects alone do
  // not lead to a report.
  if (nDeletedObjects + nNewObjects + nChangedObjects == 0) {
    ui::showInformation("Die Transaktionsdaten wurden nicht geändert. Ein Prüfbericht wird nicht erstellt.");
    return;
  }
  // An edition that sets this function replaces the text window entirely; where it is null, the
  // text report below is used.
  if (const auto printed = thisEdition().printedCheckReport) {
    printed(tables_);
    return;
  }
  TFormPrintReport report;
  // The lines must be set before showModal, as the report window does not fetch any text itself.
  report.control("RichEditReport").lines =
      TransActionReportLines(tables_, platform::formatDate(platform::today()));
  report.showModal();
}

// ---------------------------------------------------------------- report window

TFormPrintReport::TFormPrintReport() : Form("TFormPrintReport", "Transaktionsbericht") {
  auto& text = add(ControlKind::Memo, "RichEditReport");
  // Saving takes its lines from this control, so read-only keeps the user from altering the report
  // before it is written.
  text.readOnly = true;
  add(ControlKind::Button, "btnClose", "Schließen").modalResult = ui::mrClose;
  add(ControlKind::Button, "btnSave", "Speichern").onClick = [this] { btnSaveClick(); };
}

void TFormPrintReport::btnSaveClick() {
  ui::FileDialog dialog;
  dialog.defaultExt = "txt";
  dialog.filter = "Textdateien (*.txt)|*.txt";
  dialog.fileName = ReadStringFromProjectFile(kSection, kReportFileName, "");
  // Cancelling leaves the remembered path as it was.
  if (!ui::backend().saveFile(dialog)) return;
  const std::string path = dialog.fileName;
  // Stored before the question about overwriting, so the chosen path is suggested next time even
  // if the user declines or the writing fails.
  WriteStringToProjectFile(kSection, kReportFileName, path);
  if (platform::entryExists(path) && !ui::confirm("Die Ausgabedatei existiert bereits. Überschreiben?")) return;
  // The file is replaced only as a whole: a target that cannot be written keeps its old text.
  if (!WriteAnsiLines(path, control("RichEditReport").lines))
    ui::showError("Die Datei " + path + " konnte nicht geschrieben werden!");
}

// ---------------------------------------------------------------- export

bool MakeTransActionReportProc() {
  TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionListExists()) {
    ui::showInformation("Das Projekt enthält keine Transaktionsdaten. Daher kann kein Prüfbericht erstellt werden!");
    return false;
  }
  // Runs before the window is made, so that unreadable tables end in one message and not in a
  // window with misleading counts.
  if (const std::string fault = TransactionTablesFault(tables); !fault.empty()) {
    ui::showError(fault);
    return false;
  }
  // The form takes over the tables; the local variable must not be used after this.
  TFormTransActionReport form(std::move(tables));
  form.showModal();
  // True means that the window was shown, whether or not a report was opened or saved from it.
  return true;
}

}  // namespace kx::editledger
