// The exports of JobBridge. One busy flag keeps out the events that the
// imports' and the export's own host calls raise in this library.
#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/export.h"
#include "foundation/platform/fs.h"
#include "jobbridge/datamodule/datamodule.h"
#include "jobbridge/exchange/task_import.h"
#include "jobbridge/exchange/transaction_export.h"

namespace {

kx::BusyFlag g_busy;

namespace jb = kx::jobbridge;

}  // namespace

KX_EXPORT ImportVL2Tasks(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] { jb::ImportVL2TasksProc(); });
}

KX_EXPORT ImportVL2TasksFromKX(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] { jb::ImportVL2TasksFromKXProc(); });
}

KX_EXPORT ExportVL2Tasks(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] { jb::ExportVL2TasksProc(); });
}

// First argument: the object whose geometry changed. Without a transaction
// list the object is in no transaction, and nothing is opened.
KX_EXPORT OnChangeGeometry(kx::KxArg id, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [&] {
    if (!jb::DataModuleVl2TaskmanagerExists() &&
        !kx::platform::fileExists(jb::TablePath(kx::MyGetProjectDir(), jb::cTransActionListName)))
      return;
    jb::DataModuleVl2Taskmanager().WriteGeometryChangedFlag(kx::asInt32(id));
  });
}

KX_EXPORT AfterLoadProject(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] { jb::DataModuleVl2Taskmanager().EnsureTransactionTables(); });
}

// The module's connections end with the project; the next call opens those
// of the next one. A project in which JobBridge never worked (AfterLoadProject
// not bound, no command used) is left as it is.
KX_EXPORT BeforeCloseProject(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] {
    if (!jb::DataModuleVl2TaskmanagerExists()) return;
    jb::DataModuleVl2Taskmanager().EnsureTransactionTables();
    jb::ReleaseDataModuleVl2Taskmanager();
  });
}

KX_EXPORT testfunction(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] { kx::MySetValueByName("linfos", "flaeche", "425"); });
}
