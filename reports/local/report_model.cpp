/*
 * Builds a tree of tables and attributes from the application definition and walks it against the
 * host's current records to produce the text. TReportObject makes its object active, creates the
 * master table at level 1 and starts the walk; a table writes its attributes for a record and then
 * its child tables. The structure is fixed when the tree is constructed, while values are read
 * during the walk, so the order of host calls decides which record a value comes from.
 */
#include "reports/local/report_model.h"

#include <algorithm>
#include <fstream>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"
#include "foundation/tokens/strings.h"
#include "reports/local/coded_values.h"

namespace kx::reportlocal {

namespace {

constexpr const char* kIndentStep = "    ";
constexpr const char* kUncaughtLine = "nicht abgefangen!!!!";
constexpr const char* kKeyAttributes[] = {"KARTIXID", "PKEY", "SKEY", "FKEY"};

std::string upperAtoZ(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperChar);
  return text;
}

std::string zInfoSuffix(const std::vector<std::string>& werte) {
  if (werte.empty()) return {};
  std::string suffix = "  zInfo: ";
  // Two texts A and B give "  zInfo: A, B".
  for (size_t i = 0; i < werte.size(); ++i) suffix += (i ? ", " : "") + werte[i];
  return suffix;
}

std::string fileError(const std::string& path) {
  return "Die Ausgabedatei " + path + " kann nicht geschrieben werden.";
}

bool appendToFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the CR LF pairs as they are; text mode on Windows would write CR CR LF.
  std::ofstream file(platform::fsPath(path), std::ios::binary | std::ios::app);
  if (!file) return false;
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a failed write may show only now; testing before it
  // could report success too early.
  file.close();
  return !file.fail();
}

}  // namespace

TReportContext::TReportContext(TdmVerfahren3X& dm, int lineLength)
    : dmVerfahren3X(dm), ConfigPath(TReportConfig::PathIn(MyGetVerfahrenDir())), LineLength(lineLength) {}

bool IsKeyAttribute(const std::string& name) {
  return std::find(std::begin(kKeyAttributes), std::end(kKeyAttributes), name) != std::end(kKeyAttributes);
}

// ---- TAttribut ----

TAttribut::TAttribut(const TReportContext& context, int32_t ID, std::string strName, std::string strTitel,
                     std::string strDataType, std::string strTableName, int32_t TabHierarchiestufe,
                     TLayoutStyle CustomLayoutStyle)
    : FContext(context),
      FName(std::move(strName)),
      FTableName(std::move(strTableName)),
      FAttID(ID),
      FEinrueckungValue(kIndentStep),
      FDatatype(std::move(strDataType)),
      fListID(context.dmVerfahren3X.GetAttributeRefList(ID)),
      FTitel(upperAtoZ(std::move(strTitel))),
      FTableHierarchiestufe(TabHierarchiestufe),
      FCustomLayoutStyle(CustomLayoutStyle) {
  // Level 2 puts titles after 8 blanks and values after 12. A level of 0 or below adds nothing:
  // titles start at the margin, values after 4 blanks.
  for (int32_t level = 0; level < TabHierarchiestufe; ++level) {
    FEinrueckungTitle += kIndentStep;
    FEinrueckungValue += kIndentStep;
  }
}

bool TAttribut::write(TLayoutStyle LayoutStyle, TReportText& out) {
  if (IsKeyAttribute(FName) || FCustomLayoutStyle == lsNoOutput) return false;
  std::string value = MyGetValueByName(FTableName, FName);
  if (value.empty()) return false;

  // Without this, a coded value that has no atom would show the zInfo texts of the record before.
  FZInfoWerte.clear();
  if (FDatatype == "K") {
    const TCodedValue coded = MyGetValueByNameEX(FTableName, FName);
    if (FCustomLayoutStyle != lsNoLongname && !coded.LongText.empty()) value += " (" + coded.LongText + ")";
    if (coded.AtomId > 0) FContext.dmVerfahren3X.GetZInfoRefs(coded.AtomId, fListID, FZInfoWerte);
  }
  const std::string suffix = zInfoSuffix(FZInfoWerte);

  switch (LayoutStyle) {
    case lsOneLine:
      out.AddLine(FEinrueckungValue + FTitel + ": " + value + suffix);
      break;
    case lsWithoutAttName:
      out.AddLine(FEinrueckungValue + value + suffix);
      break;
    // Any other style, lsTwoLines included, puts the title on a line of its own. This is the only
    // layout that wraps memos.
    default:
      out.AddLine(FEinrueckungTitle + FTitel + ":");
      if (FDatatype != "M") {
        out.AddLine(FEinrueckungValue + value + suffix);
      } else {
        // Line breaks of any kind end a memo line.
        std::vector<std::string> lines;
        // Wrap splits at CR LF only, so lone breaks must become pairs first. The limit does not
        // count the indentation: 80 characters at level 1 can give lines of 88. No suffix is lost
        // here, as zInfo texts are gathered for type K only.
        Wrap(NormaliseLineBreaks(value), FContext.LineLength, lines);
        for (const auto& line : lines) out.AddLine(FEinrueckungValue + line);
      }
  }
  return true;
}

// ---- TTabelle ----

TTabelle::TTabelle(const TReportContext& context, int32_t lngID, std::string strName, int32_t OklId,
                   int32_t Hierarchiestufe, const std::vector<int32_t>& above)
    : FName(std::move(strName)), FID(lngID), FOklId(OklId), FHierarchiestufe(Hierarchiestufe) {
  const TReportConfig ConfRegFile(context.ConfigPath);
  FEinrueckungslevel = ConfRegFile.Einrueckungslevel(FName, FHierarchiestufe);

  TIntegerlist ilstAttIDs;
  std::vector<std::string> names, titles, types;
  // Fills parallel lists: the same index in each belongs to one attribute.
  context.dmVerfahren3X.GetViewAttribute(FOklId, FID, ilstAttIDs, names, titles, types);
  for (size_t i = 0; i < names.size(); ++i)
    FAttribute.push_back(std::make_unique<TAttribut>(context, ilstAttIDs.Getvalues(static_cast<int32_t>(i)), names[i],
                                                     titles[i], types[i], FName, FEinrueckungslevel,
                                                     ConfRegFile.LayoutStyle(FName, names[i])));

  // A table without attributes has no children in the report.
  if (FAttribute.empty()) return;
  // A copy for this branch, so only ancestors count as a cycle; the same table may still appear
  // under two different parents.
  std::vector<int32_t> path = above;
  path.push_back(FID);
  // The path includes this table, so the root has size 1 and a table at depth 100 is still written
  // but gets no children.
  if (path.size() >= kMaxDepth) return;
  TIntegerlist ilstTableIDs;
  std::vector<std::string> tableNames;
  context.dmVerfahren3X.GetDepTables(FID, FOklId, ilstTableIDs, tableNames);
  for (size_t i = 0; i < tableNames.size(); ++i) {
    const int32_t id = ilstTableIDs.Getvalues(static_cast<int32_t>(i));
    if (std::find(path.begin(), path.end(), id) != path.end()) continue;  // a cycle of `vater`
    // The child's level follows the indentation level, not the hierarchy level: a master table
    // configured with 3 has children at level 4, so the whole subtree moves with it.
    FDepTables.push_back(
        std::make_unique<TTabelle>(context, id, tableNames[i], FOklId, FEinrueckungslevel + 1, path));
  }
}

// Chooses the layout from the level, the position of the record and whether anything of this
// record is written yet. In a child table's first record the first attribute with output takes two
// lines and the rest one line each. Later records open with the bare value, as the title already
// stands above, unless the child tables reported output in between; then the title is repeated.
// Attributes that write nothing do not count as the first.
bool TTabelle::WriteAttributes(bool first, bool previousChildren, TReportText& out) {
  bool written = false;
  for (auto& a : FAttribute) {
    if (FHierarchiestufe == 1) {
      written |= a->write(lsTwoLines, out);
    } else if (!first && previousChildren) {
      written |= a->write(lsTwoLines, out);
      // The parameter is a copy, so clearing it affects only the remaining attributes of this
      // record, which then take the one-line form.
      if (written) previousChildren = false;
    } else if (!first && !written) {
      written |= a->write(lsWithoutAttName, out);
    } else if (FHierarchiestufe > 1 && !written) {
      written |= a->write(lsTwoLines, out);
    } else if (FHierarchiestufe > 1) {
      a->write(lsOneLine, out);
    } else {
      // Reached only with a level below 1, as when the parent's configured indentation of -1 gives
      // this table level 0.
      out.AddLine(kUncaughtLine);
      written |= a->write(lsTwoLines, out);
    }
  }
  return written;
}

bool TTabelle::WriteDepTables(TReportText& out) {
  bool written = false;
  // The call stands on the right of |=, so it runs for each child; a short-circuiting || would
  // skip children once one had written something.
  for (auto& t : FDepTables) written |= t->Tabelle2Report(out);
  return written;
}

bool TTabelle::Tabelle2Report(TReportText& out) {
  if (FHierarchiestufe < 2) {
    // Both results are stored before they are combined, so the children are written even when the
    // attributes have already returned true.
    const bool attributes = WriteAttributes(true, false, out);
    const bool children = WriteDepTables(out);
    return attributes || children;
  }
  const std::string table = cp::ansi(FName);
  bool result = false;
  bool first = true;
  bool previousChildren = false;
  // The table is entered again for each record of its parent, so the cursor must go back to the
  // start each time.
  kxTableFirst(table.c_str());
  while (!kxTableEOF(table.c_str())) {
    const bool attributes = WriteAttributes(first, previousChildren, out);
    const bool children = WriteDepTables(out);
    result = attributes || children;
    previousChildren = children;
    first = false;
    if (!kxTableNext(table.c_str())) break;  // a cursor that cannot move would never reach its end
  }
  return result;
}

// ---- TReportObject ----

TReportObject::TReportObject(const TReportContext& context, int32_t ObjID, std::string strFileName,
                             bool blnExclusiveFile)
    : FContext(context),
      FFilename(std::move(strFileName)),
      FExclusiveFile(blnExclusiveFile),
      FObjID(ObjID),
      FOKL(kxGetClassOf(ObjID)) {}

TReportText TReportObject::BuildReport() {
  TReportText text;
  // Must precede the walk: values and cursors are requested from the host by table name, with no
  // object id.
  kxSetActiveObject(FObjID);
  TKXObjectData data{};
  data.Id = FObjID;
  if (kxGetObjectData(&data)) kxSynchronize(&data);

  auto& dm = FContext.dmVerfahren3X;
  const int32_t masterId = dm.GetMasterTableIDByOKLID(FOKL);
  auto FMasterTable = std::make_unique<TTabelle>(FContext, masterId, dm.GetTableName(masterId), FOKL, 1);
  FMasterTable->Tabelle2Report(text);
  return text;
}

void TReportObject::WriteReport() {
  if (FContext.LineLength < 1) throw ReportError(LineLengthError(FContext.LineLength));
  // Tested once, as the answer decides both the separator and the way of writing. A common file
  // that does not exist yet starts without a separator and is created by the atomic write.
  const bool append = !FExclusiveFile && platform::entryExists(FFilename);
  TReportText text;
  if (append) text.AddSeparator();
  // The body is complete before the file is opened, so an exception while building leaves the file
  // untouched.
  const TReportText body = BuildReport();
  const std::string bytes = text.Bytes() + body.Bytes();
  const bool ok = append ? appendToFile(FFilename, bytes) : platform::writeFileAtomic(FFilename, bytes);
  if (!ok) throw ReportError(fileError(FFilename));
}

}  // namespace kx::reportlocal
