#pragma once
// ExportVL2Tasks: chosen local transactions written as one transaction
// document for the back office, and gzip-compressed beside it. The document
// is built whole in memory first; the XML file and the .gz file are each
// replaced only by a complete file, and on any error both stay as they were.
namespace kx::jobbridge {

void ExportVL2TasksProc();

}  // namespace kx::jobbridge
