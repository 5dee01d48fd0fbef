#pragma once
// The upgrade of a TA_LIST in the transaction plug-in's seven-column layout
// to JobBridge's ten columns, safe against a crash at any point.
//
// The new table is built whole beside the old one as TA_LIST1 (values copied
// by column name), its row count compared with the old table's, and only
// then put in place of TA_LIST by one rename: at every moment one complete
// TA_LIST exists, or a complete TA_LIST1 when the rename was cut short.
// Before TA_LIST is opened, a TA_LIST1 left by a crash is recovered: with
// TA_LIST still in the old layout it is an unfinished copy and is built
// again from TA_LIST; with TA_LIST gone it becomes TA_LIST; with TA_LIST
// already upgraded it is left alone (and said so), never dropped.
#include <functional>
#include <string>

namespace kx::jobbridge {

// The steps of the upgrade, in order; a fault hook is called after each.
enum class UpgradeStep { Created, Copied, Compared, Swapped, Cleaned };

// Called after each step (tests throw from it to stand for a crash there).
using UpgradeFaultHook = std::function<void(UpgradeStep)>;

// Deals with a TA_LIST1.dbf left in the project directory (dir ends with a
// separator). Returns a line for the log saying what was done, empty when
// there was no leftover. Throws dbase::Error with a German text when the
// leftover cannot be read and TA_LIST is missing: nothing is changed then.
std::string RecoverTransactionListLeftover(const std::string& dir);

// Rebuilds the seven-column TA_LIST of dir in the full layout. The old table
// must not be open. Throws dbase::Error (German text) on any failure; the
// old TA_LIST then still holds every row.
void UpgradeTransactionList(const std::string& dir, const UpgradeFaultHook& hook = {});

// Path of a table's file in dir (an existing file whose name differs only in
// case is found).
std::string TablePath(const std::string& dir, const std::string& tableName);

}  // namespace kx::jobbridge
