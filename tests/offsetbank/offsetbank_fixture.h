#pragma once
// OffsetBank in the substitute host: the sample project (which binds
// OffsetBank after FieldKit), or the sample's application definition with
// eco-account areas the test builds.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/hostapi/kxapi.h"
#include "tests/support/host_fixture.h"

namespace kx::testing {

constexpr int32_t kWholeArea = 10000000;
constexpr int32_t kPartialArea = 10000001;

class OffsetBankFixture : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The tests check what is written, not that it survives a power cut:
    // without a sync per statement a transfer of hundreds of records is quick.
    project().db().exec("PRAGMA synchronous = OFF");
  }
  int16_t run(const std::string& exportName, intptr_t a1 = 0, intptr_t a2 = 0) {
    return call("OffsetBank.dll", exportName, a1, a2);
  }
  void activate(const std::string& kennung) { kxSetActiveObject(id(kennung)); }
  // The PKEY of the object's LINFOS record.
  int64_t linfos(int32_t object) { return project().recordOfObject(object, project().table("LINFOS")); }
  // Inserts a record with its values (given as stored) below the parent key.
  int64_t insert(const std::string& table, int32_t object, int64_t parentKey,
                 std::initializer_list<std::pair<std::string, sql::Value>> values) {
    std::string columns = "FKEY, KARTIXID";
    std::string marks = "?, ?";
    std::vector<sql::Value> params{parentKey, int64_t{object}};
    for (const auto& [column, v] : values) {
      columns += ", " + column;
      marks += ", ?";
      params.push_back(v);
    }
    auto q = project().db().prepare("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")");
    for (size_t i = 0; i < params.size(); ++i) q.bind(static_cast<int>(i + 1), params[i]);
    q.execute();
    return project().db().lastInsertId();
  }
  // Rows of a query about one object: "?" in the statement is its id.
  std::vector<std::string> rowsOf(int32_t object, const std::string& statement) {
    std::string s = statement;
    for (size_t at = s.find('?'); at != std::string::npos; at = s.find('?', at + 1))
      s.replace(at, 1, std::to_string(object));
    return rows(s);
  }
};

}  // namespace kx::testing
