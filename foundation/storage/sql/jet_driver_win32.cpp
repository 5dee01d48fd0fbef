// Access files on Windows: Microsoft's Access driver, which reads both .mdb
// and .accdb files.
namespace kx::sql {
const char* systemJetDriver() { return "Microsoft Access Driver (*.mdb, *.accdb)"; }
}  // namespace kx::sql
