// Windows' driver manager converts wide texts for every driver, and the
// Access driver works in UTF-16 itself; the narrow functions would take the
// ANSI code page, not UTF-8.
namespace kx::sql::backend {
bool odbcWideText() { return true; }
}  // namespace kx::sql::backend
