#pragma once
// A small application definition for report tests (the sample Verfahren's
// tables with rows of its own), and a project on it in the substitute host.
//
// Tables: LINFOS (master) with the children BTypHTyp, Pflanzen (with the
// grandchild Fundorte) and Verborgen (no attribute of it in a view); Kreis,
// Bogen and Blatt, whose `vater` links make Kreis and Bogen each other's
// parent. Classes: 100 BT (master LINFOS), 200 OHNE (no master table), 300
// (not a 'd' class), 500 RING (master Kreis). Code list 1 holds NA0
// "Fettwiese" with two zInfo rows, AA0 "Buchenwald" and XX0 without long name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/storage/sql/database.h"
#include "host/ui/scripted_backend.h"

namespace kx::reporttest {

constexpr int32_t kClassBT = 100;
constexpr int32_t kClassOhneStamm = 200;
constexpr int32_t kClassNichtD = 300;
constexpr int32_t kClassRing = 500;
constexpr int32_t kLinfos = 1, kBTypHTyp = 2, kPflanzen = 3, kFundorte = 4, kKreis = 50, kBogen = 51, kBlatt = 53;
constexpr int32_t kAtomFettwiese = 1001, kAtomBuchenwald = 1002, kAtomOhneLangname = 1003;

// Creates the definition in a new database file; extraSql runs afterwards.
void writeVerfahrenDb(const std::string& path, const std::string& extraSql = "");

// The lines of a report file: checks that every line ends with CR LF and
// turns the Windows-1252 bytes into UTF-8.
std::vector<std::string> reportLines(const std::string& bytes);

// A project on the definition, open in the substitute host with the
// scripted UI.
class ReportHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  hostui::ScriptedBackend& ui() { return ui_; }
  const std::string& dir() const { return dir_; }
  std::string verfahrenDir() const { return dir_ + "/Projekt/Verfahren/"; }
  // An object of a class (point geometry) with its master record.
  int32_t addObject(const std::string& kennung, int32_t classId = kClassBT);
  // A statement on the project database, with parameters.
  void sql(const std::string& statement, std::initializer_list<sql::Value> params = {});
  // The PKEY of the object's record in LINFOS.
  int64_t linfos(int32_t id);
  // Appends a record to a table, linked to a parent record; returns its PKEY.
  int64_t addRecord(const std::string& table, int64_t parent, int32_t id,
                    const std::vector<std::pair<std::string, sql::Value>>& values);
  // Writes ObjRpCfg.ini in the Verfahren directory.
  void writeConfig(const std::string& text);
  // The report of one object, written into a file of its own.
  std::vector<std::string> report(int32_t id, int lineLength = 80);

 private:
  std::string dir_;
  hostui::ScriptedBackend ui_;
};

}  // namespace kx::reporttest
