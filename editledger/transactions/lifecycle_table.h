#pragma once
// The lifecycle table KX_SYS_LIFECYCLE of the project database. This plug-in
// only makes sure that it exists; others write its rows.
namespace kx::editledger {

constexpr const char* cLifecycleTableName = "KX_SYS_LIFECYCLE";

// Creates the table in the host's project database when it is missing.
// A failure is shown in a message box.
void EnsureLifecycleTable();

}  // namespace kx::editledger
