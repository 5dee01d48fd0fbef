/*
 * Ties project state to the host's load and close events: it is released before a load and again
 * before a close, and photo handling, lifecycle table and index files are set up after a load as
 * far as the edition asks for them.
 */
#include "editledger/transactions/project_events.h"

#include "editledger/transactions/edition.h"
#include "editledger/transactions/lifecycle_table.h"
#include "editledger/transactions/module_state.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/hostapi/lifetime.h"

namespace kx::editledger {

void BeforeLoadProjectProc() {
  releaseProjectState();
  // Module state outlives a project, so these two flags are cleared by hand.
  moduleState().blnTempObjectCreation = false;
  moduleState().blnTempObjectUnwanted = false;
}

void AfterLoadProjectProc() {
  if (const PhotoEvents* photos = thisEdition().photoEvents) photos->afterLoadProject();
  if (thisEdition().createsLifecycleTable) EnsureLifecycleTable();
  if (thisEdition().usesIndexFiles) TTransactionTables::ofProject().EnsureIndexFiles();
}

void BeforeCloseProjectProc() {
  // Photo handling runs first, while the project state still exists.
  if (const PhotoEvents* photos = thisEdition().photoEvents) photos->beforeCloseProject();
  releaseProjectState();
}

void AfterCloseProjectProc() {}

}  // namespace kx::editledger
