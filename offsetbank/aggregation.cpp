/*
 * Carries records from partial areas up into their whole area, or from the whole area down into
 * one partial area. Both directions read the source records into memory first, then update FLANZ,
 * delete the target's records, copy, and finally report rejected values. A failed read throws
 * TransferError before that deletion, so the target's old records survive it.
 */
#include "offsetbank/aggregation.h"

#include <string>
#include <vector>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/ui/backend.h"
#include "offsetbank/areas.h"
#include "offsetbank/host_records.h"
#include "offsetbank/tables.h"
#include "offsetbank/transfer.h"
#include "offsetbank/values.h"

namespace kx::offsetbank {
namespace {

// Deletes every record of the object in the table (the host deletes their
// children with them).
void deleteRecordsOf(int32_t object, const std::string& table) {
  // keysOfActiveObject sees only the active object, so without this line the records of another
  // object would be deleted.
  kxSetActiveObject(object);
  const std::string t = cp::ansi(table);
  // The keys are collected completely before the first deletion, so no cursor walk runs over
  // records that are disappearing.
  for (int32_t key : keysOfActiveObject(table)) kxDeleteRecord(t.c_str(), key);
}

}  // namespace

void Aggregate(int32_t wholeArea) {
  ui::WaitCursor wait;
  const TIntegerlist parts = ListPartialAreas(wholeArea);
  const auto wholeKey = keyOfObject(wholeArea, "LINFOS");
  if (!wholeKey) return;

  // Every list is read before anything is deleted.
  std::vector<std::vector<SourceRecord>> plan;
  // plan gets one entry per table, even an empty one, because the second loop pairs plan[i] with
  // kAggregatedTables[i].
  for (const auto& table : kAggregatedTables) {
    std::vector<SourceRecord> records;
    for (int32_t part : parts) {
      const auto partKey = keyOfObject(part, "LINFOS");
      // A part without a LINFOS record supplies nothing but is still counted: with 3 parts, one of
      // them without it, FLANZ becomes 3.
      if (!partKey) continue;
      for (auto& r : readSourceRecords(table, *partKey)) records.push_back(std::move(r));
    }
    plan.push_back(std::move(records));
  }

  writeForObject(wholeArea, "LINFOS", "FLANZ", std::to_string(parts.Size()));
  Transfer transfer;
  for (size_t i = 0; i < kAggregatedTables.size(); ++i) {
    const std::string& table = kAggregatedTables[i];
    deleteRecordsOf(wholeArea, table);
    transfer.copyRecords(table, plan[i]);
    // Runs once the records of all parts are in, so that equal ones from different parts can meet.
    transfer.removeDuplicates(table, *wholeKey);
    kxTableRefresh(cp::ansi(table).c_str());
  }
  wait.restore();
  transfer.reportRejectedValues();
}

void Disaggregate(int32_t partialArea) {
  ui::WaitCursor wait;
  const int32_t wholeArea = FindWholeArea(partialArea);
  // FindWholeArea gives -1 when there is no clear match; the key is then not looked up.
  const auto wholeKey = wholeArea > 0 ? keyOfObject(wholeArea, "LINFOS") : std::nullopt;
  if (!wholeKey) {
    wait.restore();
    ui::showError("Die Gesamtfläche für die aktuelle Teilfläche konnte nicht hergeleitet werden!");
    return;
  }
  const TIntegerlist parts = ListPartialAreas(wholeArea);
  // The whole area's records are read before the partial area's go.
  const std::vector<SourceRecord> records = readSourceRecords("OEK", *wholeKey);

  kxEnsureData(partialArea);
  writeForObject(partialArea, "LINFOS", "FLANZ", std::to_string(parts.Size()));
  // A value the host cannot supply becomes empty, and writeForObject skips empty values, so the
  // old content of that field stays.
  auto wholeValue = [&](const char* table, const char* field) {
    return MyGetValueByKARTIXID(wholeArea, table, field).value_or("");
  };
  writeForObject(partialArea, "OEK_TF", "ObjBezGesFl", MyGetKennungOfID(wholeArea));
  writeForObject(partialArea, "OEK_TF", "ObjBeschGesFl", wholeValue("LINFOS", "OBJBESCHR"));
  writeForObject(partialArea, "OEK_TF", "GesFlOff", commaToPoint(firstValueOfObject("LINFOS2", "OffFlaech", wholeArea)));
  writeForObject(partialArea, "OEK_TF", "GesFlBer", commaToPoint(wholeValue("LINFOS", "FLAECHE")));

  deleteRecordsOf(partialArea, "OEK");
  Transfer transfer(partialArea);
  transfer.copyRecords("OEK", records);
  wait.restore();
  transfer.reportRejectedValues();
}

}  // namespace kx::offsetbank
