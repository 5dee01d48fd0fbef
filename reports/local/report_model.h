#pragma once
// The report of one map object: every attribute of its master record and,
// table by table, of the records of its dependent tables, laid out with
// indentation by table level. Which tables and attributes a report holds, and
// their titles, data types and code lists, come from the application
// definition (TdmVerfahren3X); the values come from the host; ObjRpCfg.ini
// hides attributes or long names and changes indentations.
//
// A run opens the application definition once, makes a TReportContext and
// then writes one TReportObject per object:
//
//   TdmVerfahren3X dm;
//   if (!dm.OpenVerfahren(MyGetVerfahrenDB())) ... show dm.LastError() ...
//   TReportContext context(dm, lineLength);
//   TReportObject(context, id, fileName, separateFiles).WriteReport();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/local/memo_wrap.h"
#include "reports/local/report_config.h"
#include "reports/local/report_error.h"
#include "reports/local/report_text.h"
#include "reports/local/verfahren_queries.h"

namespace kx::reportlocal {

// What the tables and attributes of a run share: the open application
// definition, the report configuration file and the line length of memos.
// Tables, attributes and report objects keep a reference to it: it must
// outlive them.
struct TReportContext {
  // ObjRpCfg.ini of the host's Verfahren directory.
  explicit TReportContext(TdmVerfahren3X& dm, int lineLength = kDefaultLineLength);

  TdmVerfahren3X& dmVerfahren3X;
  std::string ConfigPath;  // ObjRpCfg.ini ("" for none)
  int LineLength;          // characters per memo line; at least 1
};

// Attribute names that never appear in a report (compared with case).
bool IsKeyAttribute(const std::string& name);

// One attribute of one table of the report.
class TAttribut {
 public:
  // The title is kept with a to z in upper case; indentations hold 4 blanks
  // per level (titles), and 4 more (values).
  TAttribut(const TReportContext& context, int32_t ID, std::string strName, std::string strTitel,
            std::string strDataType, std::string strTableName, int32_t TabHierarchiestufe,
            TLayoutStyle CustomLayoutStyle);

  // Writes the attribute of the current record in a layout style; false (and
  // nothing written) for a key attribute, one configured lsNoOutput, or an
  // empty value.
  bool write(TLayoutStyle LayoutStyle, TReportText& out);

  const std::string& Name() const { return FName; }
  const std::string& TableName() const { return FTableName; }
  int32_t AttID() const { return FAttID; }
  const std::string& Titel() const { return FTitel; }
  const std::string& Datatype() const { return FDatatype; }
  int32_t ListID() const { return fListID; }
  int32_t TableHierarchiestufe() const { return FTableHierarchiestufe; }
  const std::string& EinrueckungTitle() const { return FEinrueckungTitle; }
  const std::string& EinrueckungValue() const { return FEinrueckungValue; }
  TLayoutStyle CustomLayoutStyle() const { return FCustomLayoutStyle; }
  // The zInfo texts of the value written last.
  const std::vector<std::string>& ZInfoWerte() const { return FZInfoWerte; }

 private:
  const TReportContext& FContext;
  std::string FName;
  std::string FTableName;
  std::string FTableID;  // not filled by the report
  int32_t FAttID;
  std::string FEinrueckungTitle;
  std::string FEinrueckungValue;
  std::string FDatatype;
  int32_t fListID;
  std::string FTitel;
  int32_t FTableHierarchiestufe;
  TLayoutStyle FCustomLayoutStyle;
  std::vector<std::string> FZInfoWerte;
};

// One table of the report tree with its attributes and child tables.
class TTabelle {
 public:
  // Tables nested deeper than this are not entered.
  static constexpr size_t kMaxDepth = 100;

  // Builds the table and, recursively, its subtree: the attributes the class
  // shows, in view order, and, only when there is one, the child tables with
  // hierarchy level = this table's indentation level + 1. `above` holds the
  // ids of the tables on the way down to this one: a child already among
  // them (a `vater` cycle in the definition) is not entered again.
  TTabelle(const TReportContext& context, int32_t lngID, std::string strName, int32_t OklId,
           int32_t Hierarchiestufe, const std::vector<int32_t>& above = {});

  // Writes the table: a master table (level below 2) from its current
  // record, a child table record by record of the current object; child
  // tables follow each record. True when anything was written.
  bool Tabelle2Report(TReportText& out);

  const std::string& Name() const { return FName; }
  int32_t ID() const { return FID; }
  int32_t OklId() const { return FOklId; }
  int32_t Hierarchiestufe() const { return FHierarchiestufe; }
  int32_t Einrueckungslevel() const { return FEinrueckungslevel; }
  bool IsBlatt() const { return FIsBlatt; }
  const std::vector<std::unique_ptr<TAttribut>>& Attribute() const { return FAttribute; }
  const std::vector<std::unique_ptr<TTabelle>>& DepTables() const { return FDepTables; }

 private:
  // The attributes of the current record by the six layout rules.
  bool WriteAttributes(bool first, bool previousChildren, TReportText& out);
  bool WriteDepTables(TReportText& out);

  std::string FName;
  int32_t FID;
  std::vector<std::unique_ptr<TTabelle>> FDepTables;
  int32_t FOklId;
  std::vector<std::unique_ptr<TAttribut>> FAttribute;
  int32_t FHierarchiestufe;
  bool FIsBlatt = false;
  int32_t FEinrueckungslevel;
};

// The report of one object into a file.
class TReportObject {
 public:
  // strFileName: the output file; blnExclusiveFile: the object's own file
  // (replaced when it exists) rather than a common one it is appended to.
  TReportObject(const TReportContext& context, int32_t ObjID, std::string strFileName, bool blnExclusiveFile);

  // Builds the report and writes it: an own file replaces an older one only
  // when complete; in a common file that exists the report follows an empty
  // line, the separator and another empty line. Throws ReportError (German
  // text) when the line length is below 1 or the file cannot be written;
  // nothing of the report is written then.
  void WriteReport();
  // The report text alone: makes the object active and current and walks
  // its table tree.
  TReportText BuildReport();

  const std::string& Filename() const { return FFilename; }
  bool ExclusiveFile() const { return FExclusiveFile; }
  int32_t ObjID() const { return FObjID; }
  int32_t OKL() const { return FOKL; }

 private:
  const TReportContext& FContext;
  std::string FFilename;
  bool FExclusiveFile;
  int32_t FObjID;
  int32_t FOKL;
};

}  // namespace kx::reportlocal
