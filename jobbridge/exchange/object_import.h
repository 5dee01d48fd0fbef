#pragma once
// One run of an import: the objects of a document created in the host with
// their attribute data, entered in the transaction list, and the run's
// summary in the log.
#include <cstdint>
#include <string>
#include <vector>

#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

// Where a property's type comes from: its xsi:type (task document of the
// back office) or the mapping database (transaction document of another project).
enum class TImportmode { imFromVL2, imFromKX };

class TImportRun {
 public:
  explicit TImportRun(TImportmode mode) : mode_(mode) {}

  // TObjekt.Create and Import: creates the object of the element for the
  // transaction (entered in the list when schreibend). Returns the new id, or
  // a value below 1 when nothing was created (the reason is in the summary).
  int32_t ImportObject(const DomainObject& object, int32_t tid, bool schreibend);

  // The answer to "bereits importiert. Überschreiben?", -1 before the first question.
  int OverwriteAnswer = -1;
  // Cancel on that question ends the whole run.
  bool Cancelled() const;

  // Writes the summary into the log: the objects created, and each object
  // skipped with its Kennung and why.
  void WriteSummary() const;
  int Created() const { return created_; }

 private:
  void skip(const std::string& kennung, const std::string& reason);
  // Whether an object already in the list is to be replaced (asks when needed).
  bool replaceExisting(const DomainObject& object, int32_t kartixOkl, int32_t oldId);
  void writeTechnicalData(const DomainObject& object, int32_t id);
  void writeDataSet(const std::string& table, const DataSet& dataSet, const DomainObject& object, int32_t id);

  TImportmode mode_;
  int created_ = 0;
  std::vector<std::string> skipped_;
};

}  // namespace kx::jobbridge
