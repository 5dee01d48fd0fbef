// unixODBC hands wide texts to a driver without wide functions (Debian's
// SQLite and MDB Tools drivers are such) converted to ISO-8859-1, which
// loses every other letter and is no UTF-8 either; the narrow functions pass
// UTF-8 through unchanged. Values are not concerned: they are bound as
// UTF-16 data, which the drivers convert themselves.
namespace kx::sql::backend {
bool odbcWideText() { return false; }
}  // namespace kx::sql::backend
