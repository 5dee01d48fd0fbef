#pragma once
// Shows StaticDoc.txt of the application definition in the viewer window,
// without blocking.
namespace kx::fieldkit {

inline constexpr const char* kStaticDocName = "StaticDoc.txt";

void ShowDocumentProc();

}  // namespace kx::fieldkit
