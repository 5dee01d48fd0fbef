// Access files on Linux: the MDB Tools ODBC driver as the driver manager
// knows it (odbcinst.ini).
namespace kx::sql {
const char* systemJetDriver() { return "MDBTools"; }
}  // namespace kx::sql
