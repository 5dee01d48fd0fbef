#pragma once
// A sample project with transaction data, EditLedger bound to the host's
// events through its manifest, and short forms to read the transaction
// tables back. The tables
// are written and read here with the dBase module directly, independent of
// the plug-in's own table code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/storage/dbase/table.h"
#include "host/api/session.h"
#include "host/ui/scripted_backend.h"
#include "tests/support/host_fixture.h"

namespace kx::testing {

constexpr int32_t kClassFFH = 7600100;
constexpr int32_t kClassNSG = 7600200;
constexpr int32_t kClassVSG = 7600300;
constexpr int32_t kClassND = 7600500;
constexpr int32_t kClassNDGLB = 7600600;

// How the host reports identifier changes to the plug-in.
enum class GuardBinding { SingleExports, Correction };

using hostui::FormAction;
using hostui::FormScript;
using A = FormAction::Type;

// Steps on a form, as a user does them.
inline FormAction click(const std::string& button) { return {A::Click, button, "", -1}; }
inline FormAction pick(const std::string& list, const std::string& item) { return {A::SelectItem, list, item, -1}; }
inline FormAction choose(const std::string& list, int index) { return {A::Select, list, "", index}; }
inline FormAction type(const std::string& edit, const std::string& text) { return {A::SetText, edit, text, -1}; }
inline FormAction tick(const std::string& box) { return {A::Check, box, "", -1}; }

inline host::Geometry square(double x, double y, double size = 50) {
  return host::Geometry::rectangle(x, y, size, size);
}

inline host::Geometry point(double x, double y) {
  host::Geometry g;
  g.kind = host::Geometry::Kind::Point;
  g.points.push_back({x, y});
  return g;
}

class TransactionHost : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    if (guardBinding() == GuardBinding::Correction) bindCorrectionGuard();
    if (withTransactions()) writeTransactions();
  }

  virtual GuardBinding guardBinding() const { return GuardBinding::SingleExports; }
  virtual bool withTransactions() const { return true; }

  std::vector<std::string> plugins() const override { return {"EditLedger.dll"}; }

  // The manifest guards identifiers with the two single exports; the other
  // variant is the one export called before and after every change.
  void bindCorrectionGuard() {
    host::EventBindings& bindings = session().bindings();
    std::vector<host::Binding> kept;
    for (const host::Binding& b : bindings.all())
      if (b.event != "BeforeChangeKennung" && b.event != "AfterChangeKennung") kept.push_back(b);
    bindings.clear();
    for (host::Binding& b : kept) bindings.add(std::move(b));
    bindings.addLine("KennungCorrection = EditLedger.dll UpdateKennungPreCorrection utf16");
  }

  std::string projectDir() const { return dir() + "/" + projectFolder() + "/"; }
  std::string tablePath(const std::string& name) const { return projectDir() + name + ".dbf"; }

  // Two transactions: 7 with three delivered objects (one read-only), 8
  // with one; free identifiers for both.
  void writeTransactions() {
    using dbase::Field;
    using dbase::Table;
    Table ta = Table::create(tablePath("TA_ID"), {Field::integer("TID"), Field::character("NAME", 75),
                                                  Field::character("OWNER", 75)});
    ta.append({int64_t{7}, std::string("Münsterland Süd"), std::string("Anna Müller")});
    ta.append({int64_t{8}, std::string("Hohe Ward"), std::string("Bernd Schulz")});
    Table list = Table::create(tablePath("TA_LIST"),
                               {Field::integer("TID"), Field::integer("KARTIXID"), Field::integer("VGNR"),
                                Field::integer("SCHREIBEND"), Field::character("KENNUNG", 50),
                                Field::character("CHANGED", 15), Field::character("KENNUNGO", 50)});
    struct Delivered {
      const char* kennung;
      int tid, vgnr, status;
    };
    for (const Delivered& d : {Delivered{"NSG-MS-001", 7, 100, 0}, Delivered{"NSG-MS-002", 7, 101, 1},
                               Delivered{"FFH-4011-301", 7, 102, 1}, Delivered{"VSG-4011-401", 8, 200, 1}})
      list.append({int64_t{d.tid}, int64_t{id(d.kennung)}, int64_t{d.vgnr}, int64_t{d.status},
                   std::string(d.kennung), std::string("IGNORED"), std::string(d.kennung)});
    Table kl = Table::create(tablePath("TA_KL"), {Field::integer("TID"), Field::character("KENNUNG", 50)});
    for (const char* k : {"DE-4011-302", "DE-4011-303", "NSG-MS-003", "ND-005", "ND-006", "NDGLB-007"})
      kl.append({int64_t{7}, std::string(k)});
    for (const char* k : {"DE-8-001", "NSG-8-001"}) kl.append({int64_t{8}, std::string(k)});
  }

  // One object of a transaction set from the back office.
  struct SetObject {
    std::string kennung;
    int64_t kartixId, vgnr, schreibend;
  };
  // A transaction set as the back office writes it into `setDir` under
  // `prefix`: the objects' geodata and XML from the host, <prefix>t.dbf with
  // the objects, <prefix>kl.dbf with the free identifiers and <prefix>.tid,
  // all of transaction 9 ("Davert", "Carla Vogt").
  void writeBackOfficeSet(const std::string& setDir, const std::string& prefix,
                          const std::vector<SetObject>& objects, const std::vector<std::string>& free) {
    using dbase::Field;
    using dbase::Table;
    std::filesystem::create_directories(setDir);
    kxDeselectAll();
    for (const SetObject& o : objects) kxAddToSelection(id(o.kennung));
    ASSERT_TRUE(kxExportGeodaten(cp::ansi(setDir + prefix + ".shp").c_str(), 10, 0, 0));
    ASSERT_TRUE(kxExportDataXML(cp::ansi(setDir + prefix + ".xml").c_str(), 0, -1));
    kxDeselectAll();
    Table t = Table::create(setDir + prefix + "t.dbf",
                            {Field::character("KENNUNG", 50), Field::integer("TID"), Field::integer("KARTIXID"),
                             Field::integer("VGNR"), Field::integer("SCHREIBEND")});
    for (const SetObject& o : objects) t.append({o.kennung, int64_t{9}, o.kartixId, o.vgnr, o.schreibend});
    Table kl = Table::create(setDir + prefix + "kl.dbf", {Field::integer("TID"), Field::character("KENNUNG", 50)});
    for (const std::string& k : free) kl.append({int64_t{9}, k});
    std::ofstream(setDir + prefix + ".tid") << "[Transaktionsdaten]\r\nTransaktion=9\r\nName=Davert\r\nOwner=Carla Vogt\r\n";
  }

  // TA_LIST rows in file order as "TID|SCHREIBEND|KENNUNG|CHANGED|KENNUNGO".
  std::vector<std::string> listRows() const { return rowsOf("TA_LIST", {"TID", "SCHREIBEND", "KENNUNG", "CHANGED", "KENNUNGO"}); }
  // The row of one identifier (first in file order), "" when none.
  std::string listRow(const std::string& kennung) const {
    for (const auto& r : rowsOf("TA_LIST", {"KENNUNG", "TID", "SCHREIBEND", "KENNUNG", "CHANGED", "KENNUNGO"}))
      if (r.substr(0, r.find('|')) == kennung) return r.substr(r.find('|') + 1);
    return "";
  }
  // A field of the row of an identifier.
  std::string listField(const std::string& kennung, const std::string& field) const {
    auto t = dbase::Table::open(tablePath("TA_LIST"), dbase::Access::ReadOnly);
    auto row = t.findFirst({{"KENNUNG", dbase::Value{kennung}}});
    return row ? row->text(field) : "(keine Zeile)";
  }
  // TA_KL rows in file order as "TID|KENNUNG".
  std::vector<std::string> poolRows() const { return rowsOf("TA_KL", {"TID", "KENNUNG"}); }
  bool inPool(int tid, const std::string& kennung) const {
    const std::string want = std::to_string(tid) + "|" + kennung;
    for (const auto& r : poolRows())
      if (r == want) return true;
    return false;
  }
  int poolCount(const std::string& kennung) const {
    int n = 0;
    for (const auto& r : poolRows())
      if (r.substr(r.find('|') + 1) == kennung) ++n;
    return n;
  }

  std::vector<std::string> rowsOf(const std::string& table, const std::vector<std::string>& fields) const {
    std::vector<std::string> out;
    auto t = dbase::Table::open(tablePath(table), dbase::Access::ReadOnly);
    t.scan([&](const dbase::Row& row) {
      std::string line;
      for (size_t i = 0; i < fields.size(); ++i) line += (i ? "|" : "") + row.text(fields[i]);
      out.push_back(line);
      return true;
    });
    return out;
  }

  void writeApplicatIni(const std::string& extra) {
    std::ofstream(projectDir() + "Verfahren/applicat.ini")
        << "[Config]\nKartixVersion=51\n" << extra << "\n[VELANO II]\nVL2Transaktion=0\n";
  }

  void activate(const std::string& kennung) { project().setActiveObject(id(kennung)); }

  // Builds an object as a user does; 0 when refused.
  int32_t build(int32_t classId, const std::string& proposal, const host::Geometry& g = square(404000, 5750000)) {
    return session().buildObject(classId, proposal, g);
  }

  // The dialog "Kennung für neues Objekt": transaction entry, identifier, button.
  void answerNewObject(int transactionIndex, const std::string& kennung, const std::string& button = "btnOK") {
    std::vector<FormAction> steps{choose("lbTransActions", transactionIndex)};
    if (!kennung.empty()) steps.push_back(pick("lbKennungen", kennung));
    steps.push_back(click(button));
    ui().queueForm(FormScript{"TFormGetTIDAndKennung", steps});
  }

  std::vector<std::string> messages() { return ui().messages(); }

};

}  // namespace kx::testing
