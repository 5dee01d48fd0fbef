/*
 * Rebuilds TA_LIST in the full layout through a second table, TA_LIST1, and settles what an
 * interrupted rebuild left behind. The rows are copied and counted while both tables are open,
 * then one rename puts the copy in place. Recovery has to run before the upgrade, because the
 * upgrade starts by deleting any TA_LIST1, which may be the only complete copy when TA_LIST is
 * gone.
 */
#include "jobbridge/datamodule/transaction_list_upgrade.h"

#include <vector>

#include "foundation/platform/fs.h"
#include "foundation/storage/dbase/table.h"
#include "jobbridge/datamodule/table_layouts.h"

namespace kx::jobbridge {

using dbase::Access;
using dbase::Table;

std::string TablePath(const std::string& dir, const std::string& tableName) {
  return platform::entryInDirectory(dir, tableName + ".dbf");
}

namespace {

std::string indexPath(const std::string& dir, const std::string& tableName) {
  return platform::entryInDirectory(dir, tableName + ".mdx");
}

void removeTableFiles(const std::string& dir, const std::string& tableName) {
  for (const std::string& path : {TablePath(dir, tableName), indexPath(dir, tableName)})
    if (platform::fileExists(path) && !platform::removeFile(path))
      throw dbase::Error("Die Datei " + platform::fileName(path) + " kann nicht gelöscht werden.");
}

// Copies every live row of source into target, each target column from the
// source column of the same name (blank where the source has none).
size_t copyTableRows(const Table& source, Table& target) {
  // For each target column, its position in the source, or a negative number where the source
  // lacks it. With seven source columns all known to a ten-column target, three entries are
  // negative and those columns stay blank.
  std::vector<int> from;
  for (const auto& field : target.fields()) from.push_back(source.fieldIndex(field.name));
  std::vector<std::vector<dbase::Value>> rows;
  source.scan([&](const dbase::Row& row) {
    std::vector<dbase::Value> values;
    values.reserve(from.size());
    for (int index : from) values.push_back(index < 0 ? dbase::null() : row.value(index));
    rows.push_back(std::move(values));
    return true;
  });
  if (!rows.empty()) target.appendAll(rows);
  return rows.size();
}

}  // namespace

std::string RecoverTransactionListLeftover(const std::string& dir) {
  const std::string leftover = TablePath(dir, cTransActionListUpgradeName);
  if (!platform::fileExists(leftover)) return {};
  const std::string list = TablePath(dir, cTransActionListName);
  if (platform::fileExists(list)) {
    // Stays Unknown when the list is damaged, so the leftover is then kept and not discarded as an
    // unfinished copy.
    ListLayout layout = ListLayout::Unknown;
    {
      const Table old = Table::open(list, Access::ReadOnly);
      if (old.damage().empty()) layout = TransactionListLayoutOf(old);
    }
    if (layout == ListLayout::Base) {
      // TA_LIST still holds every row: the leftover is an unfinished copy.
      removeTableFiles(dir, cTransActionListUpgradeName);
      return "Unvollständige Kopie TA_LIST1 verworfen, TA_LIST wird erneut umgebaut";
    }
    return "TA_LIST1.dbf aus einem früheren Umbau bleibt unverändert erhalten";
  }
  {
    // Checked before the rename, so a damaged or unknown copy never becomes TA_LIST. The block
    // ends the table's life before its file is moved.
    const Table copy = Table::open(leftover, Access::ReadOnly);
    if (!copy.damage().empty()) throw dbase::Error("TA_LIST1.dbf: " + copy.damage());
    if (TransactionListLayoutOf(copy) == ListLayout::Unknown)
      throw dbase::Error("TA_LIST1.dbf hat einen unbekannten Aufbau: " + LayoutFault(copy, TransactionListLayout()));
  }
  if (!platform::moveFile(leftover, dir + cTransActionListName + ".dbf"))
    throw dbase::Error("TA_LIST1.dbf kann nicht in TA_LIST.dbf umbenannt werden.");
  return "Transaktionsliste aus TA_LIST1 wiederhergestellt";
}

void UpgradeTransactionList(const std::string& dir, const UpgradeFaultHook& hook) {
  auto step = [&](UpgradeStep s) {
    if (hook) hook(s);
  };
  // Finds the existing file whatever its letter case, so the later rename replaces that file
  // instead of making a second one beside it.
  const std::string list = TablePath(dir, cTransActionListName);
  const std::string copyPath = dir + cTransActionListUpgradeName + ".dbf";
  removeTableFiles(dir, cTransActionListUpgradeName);
  {
    Table copy = Table::create(copyPath, TransactionListLayout());
    step(UpgradeStep::Created);
    const Table old = Table::open(list, Access::ReadOnly);
    const size_t copied = copyTableRows(old, copy);
    step(UpgradeStep::Copied);
    const size_t expected = old.count();
    const size_t have = copy.count();
    // Both the number of rows handed over and the number found in the copy must match the old
    // table: 120 copied against 121 expected stops here, with TA_LIST untouched.
    if (copied != expected || have != expected)
      throw dbase::Error("Die Kopie der Transaktionsliste ist unvollständig (" + std::to_string(have) + " von " +
                         std::to_string(expected) + " Zeilen).");
    step(UpgradeStep::Compared);
  }
  if (!platform::moveFile(copyPath, list))
    throw dbase::Error("TA_LIST1.dbf kann nicht an die Stelle von TA_LIST.dbf treten.");
  step(UpgradeStep::Swapped);
  // An index of the old layout no longer fits the table.
  const std::string staleIndex = indexPath(dir, cTransActionListName);
  if (platform::fileExists(staleIndex)) platform::removeFile(staleIndex);
  step(UpgradeStep::Cleaned);
}

}  // namespace kx::jobbridge
