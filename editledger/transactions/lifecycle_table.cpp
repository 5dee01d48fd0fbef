/*
 * Adds the lifecycle table to the host's project database if it is not there yet; errors from
 * opening the database or running the statement are caught by the guard.
 */
#include "editledger/transactions/lifecycle_table.h"

#include <string>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/storage/sql/database.h"
#include "foundation/storage/sql/project_schema.h"

namespace kx::editledger {

void EnsureLifecycleTable() {
  const std::string path = MyGetProjectDB();
  // No database path, no work: the guard is not even entered.
  if (path.empty()) return;
  reportingGuard([&] {
    // A connection of its own, closed again when done.
    sql::Database db(path, sql::OpenMode::ReadWrite);
    if (!db.hasTable(cLifecycleTableName)) db.exec(sql::schema::kCreateLifecycle);
  });
}

}  // namespace kx::editledger
