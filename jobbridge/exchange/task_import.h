#pragma once
// The two imports: tasks and object sets of the back office
// (ImportVL2Tasks), and transactions exported by another project
// (ImportVL2TasksFromKX).
namespace kx::jobbridge {

void ImportVL2TasksProc();
void ImportVL2TasksFromKXProc();

}  // namespace kx::jobbridge
