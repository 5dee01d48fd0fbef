#include "editledger/transactions/lifecycle_table.h"

#include <exception>
#include <string>

#include "editledger/transactions/transaction_tables.h"
#include "foundation/helpers/host_values.h"
#include "foundation/storage/sql/database.h"
#include "foundation/storage/sql/project_schema.h"

namespace kx::editledger {

void EnsureLifecycleTable() {
  const std::string path = MyGetProjectDB();
  if (path.empty()) return;
  try {
    // A connection of its own, closed again when done.
    sql::Database db(path, sql::OpenMode::ReadWrite);
    if (!db.hasTable(cLifecycleTableName)) db.exec(sql::schema::kCreateLifecycle);
  } catch (const std::exception& e) {
    ReportStatementFailure(e.what());
  }
}

}  // namespace kx::editledger
