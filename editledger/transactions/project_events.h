#pragma once
// What the transaction plug-in does when a project is loaded or closed.
namespace kx::editledger {

void BeforeLoadProjectProc();
void AfterLoadProjectProc();
void BeforeCloseProjectProc();
void AfterCloseProjectProc();

}  // namespace kx::editledger
