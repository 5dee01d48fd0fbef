/*
 * Carries the changes of one transaction from the project into an exchange set.
 * VL1CustomExportProc runs the whole export: it asks for transaction and file name, checks names
 * and tables, selects the changed objects in the host, then has the members written into a
 * TExportStaging folder and committed. The host's selection is shared state: HostExports and the
 * GK-Streifen value both depend on it, so it must be made first. The TA_LIST rows are read once
 * and feed the report, the action list and the photo list alike. Several choices follow
 * thisEdition().
 */
#include "editledger/exchange/transaction_export.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "editledger/exchange/check_report.h"
#include "editledger/exchange/checkin.h"
#include "editledger/exchange/exchange_set.h"
#include "editledger/exchange/foto_rows.h"
#include "editledger/transactions/edition.h"
#include "editledger/transactions/identifier_dialogs.h"
#include "editledger/transactions/identifiers.h"
#include "editledger/transactions/module_state.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/scoped_flag.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/file_names.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/text.h"
#include "foundation/storage/dbase/table.h"
#include "foundation/tokens/paths.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

namespace {

constexpr const char* kSection = "VL2Transaktionen";
constexpr const char* kTidSection = "Transaktionsdaten";

// The members of one run, written into a staging folder beside the set and
// moved into place by commit(); destroyed uncommitted, it removes them.
class TExportStaging {
 public:
  // With folder D/ and prefix Mai201 the staging folder is D/.Mai201.export. Remains of an
  // interrupted run are cleared first, or commit() would move them into the set. The separator is
  // added last, so the folder is created under its plain name.
  TExportStaging(std::string folder, std::string prefix)
      : folder_(std::move(folder)), prefix_(std::move(prefix)), staging_(folder_ + "." + prefix_ + ".export") {
    std::error_code ec;
    std::filesystem::remove_all(platform::fsPath(staging_), ec);
    if (!platform::createDirectory(staging_))
      throw std::runtime_error("Das Verzeichnis " + folder_ + " kann nicht beschrieben werden!");
    staging_ += platform::kPathSeparator;
  }
  // Runs after a commit too and then removes what was left behind, such as pictures that were not
  // moved. The overload with an error code keeps file system errors from throwing while another
  // exception is passing.
  ~TExportStaging() {
    std::error_code ec;
    std::filesystem::remove_all(platform::fsPath(staging_), ec);
  }
  // A copy would delete the same folder a second time, possibly while the other object still
  // writes to it.
  TExportStaging(const TExportStaging&) = delete;
  TExportStaging& operator=(const TExportStaging&) = delete;

  // The staging folder, ending with a separator.
  const std::string& dir() const { return staging_; }

  // Moves every member into the set's folder; geodata members of an earlier
  // export that this run did not write are removed, so none outlives its set.
  // Where picture copies never overwrite, an earlier picture of the same
  // name that differs stays: its name is returned.
  std::vector<std::string> commit() {
    const std::string fotos = prefix_ + "_Fotos";
    std::set<std::string> written;
    // Names are compared case-folded, so an older member that differs only in case counts as
    // rewritten and is not deleted.
    for (const auto& name : platform::listDirectory(staging_)) written.insert(platform::foldCase(name));
    for (const auto& old : GeodataMembers(folder_, prefix_))
      if (!written.count(platform::foldCase(platform::fileName(old)))) platform::removeFile(old);
    for (const auto& name : platform::listDirectory(staging_)) {
      // The picture folder is merged file by file below, because the set may already hold one with
      // other pictures.
      if (name == fotos) continue;
      if (!platform::moveFile(staging_ + name, folder_ + name))
        throw std::runtime_error("Die Datei " + folder_ + name + " konnte nicht geschrieben werden!");
    }
    const std::string target = folder_ + fotos + platform::kPathSeparator;
    if (!platform::createDirectory(target))
      throw std::runtime_error("Das Verzeichnis " + target + " konnte nicht angelegt werden!");
    std::vector<std::string> kept;
    for (const auto& name : platform::listDirectory(staging_ + fotos)) {
      const std::string staged = staging_ + fotos + platform::kPathSeparator + name;
      // An equal picture is passed over silently, a differing one is reported; in both cases the
      // staged copy stays behind for the destructor to remove.
      if (!thisEdition().pictureCopiesOverwrite && platform::entryExists(target + name)) {
        if (platform::readFile(staged) != platform::readFile(target + name)) kept.push_back(name);
        continue;
      }
      if (!platform::moveFile(staged, target + name))
        throw std::runtime_error("Die Datei " + target + name + " konnte nicht geschrieben werden!");
    }
    return kept;
  }

 private:
  // staging_ is built from the two names before it, so this declaration order must stay.
  std::string folder_, prefix_, staging_;
};

// "GK-Streifen" of the transaction file.
int GKStreifenForExport(bool anySelected) {
  // Without gkStreifenByState an empty selection gives 17. With it, an empty selection and the
  // three states named below give 0, and other states the value of GetGKStreifen.
  if (!thisEdition().gkStreifenByState) return anySelected ? GetGKStreifen() : 17;
  if (!anySelected) return 0;
  const std::string land = GetBundesland();
  if (land == "NRW" || land == "BRB" || land == "RLP") return 0;
  return GetGKStreifen();
}

// The host's two exports of the selected objects into the staging folder;
// a failure ends the export with its message.
void HostExports(const std::string& dir, const std::string& prefix) {
  // Covers both host calls below, as it lasts until the function ends.
  ScopedFlag noChangeFlag(moduleState().blnDoNotSetChangeFlag);
  const std::string xml = dir + prefix + ".xml";
  platform::removeFile(xml);
  const std::string trueText = ReadStringFromApplicatIni("Config", "TrueValue", "T");
  const std::string falseText = ReadStringFromApplicatIni("Config", "FalseValue", "F");
  bool ok;
  // Three forms of the call: the plain one, one with UTF-16 texts above KartixVersion 50, one with
  // ANSI texts up to 50. A missing KartixVersion reads as 50 and so takes the ANSI form. The
  // converted strings of the two Ex calls are named variables because their c_str() pointers must
  // stay valid through the call.
  if (!thisEdition().exportBooleanTexts) {
    ok = kxExportDataXML(cp::ansi(xml).c_str(), 0, -1) != 0;
  } else if (ReadIntFromApplicatIni("Config", "KartixVersion", 50) > 50) {
    const std::u16string p = cp::utf8ToUtf16(xml), t = cp::utf8ToUtf16(trueText), f = cp::utf8ToUtf16(falseText);
    ok = kxExportDataXMLEx(p.c_str(), 0, -1, t.c_str(), f.c_str()) != 0;
  } else {
    const std::string p = cp::ansi(xml), t = cp::ansi(trueText), f = cp::ansi(falseText);
    ok = kxExportDataXMLEx(p.c_str(), 0, -1, t.c_str(), f.c_str()) != 0;
  }
  if (!ok) throw std::runtime_error("KARTIX konnte die Sachdaten nicht nach " + prefix + ".xml exportieren!");
  const std::string shp = cp::ansi(dir + prefix + ".shp");
  if (!kxExportGeodaten(shp.c_str(), 10, 0, 0))
    throw std::runtime_error("KARTIX konnte die Geodaten nicht nach " + prefix + ".shp exportieren!");
}

// Sets just these two keys, so a .tid copied in beforehand can keep its other entries; the import
// also reads Name and Owner from that section.
void WriteTidFile(const std::string& path, int32_t tid, int strip) {
  platform::IniFile tidFile(path);
  if (!tidFile.writeInt(kTidSection, "Transaktion", tid) || !tidFile.writeInt(kTidSection, "GK-Streifen", strip))
    throw std::runtime_error("Die Datei " + platform::fileName(path) + " konnte nicht geschrieben werden!");
}

}  // namespace

// Blank fields get defaults: -1 for KARTIXID and VGNR, 0 for SCHREIBEND, which makes the row
// read-only and so without action rows.
std::vector<TObjectMetadata> TransactionRows(const TTransactionTables& tables, int32_t tid) {
  std::vector<TObjectMetadata> out;
  const dbase::Table t = dbase::Table::open(tables.filePath(cTransActionListName), dbase::Access::ReadOnly);
  for (const dbase::Row& r : t.findAll({{"TID", dbase::Value{int64_t{tid}}}})) {
    TObjectMetadata m;
    m.TID = tid;
    m.KartixID = static_cast<int32_t>(r.integer("KARTIXID").value_or(-1));
    m.Vorgangsnummer = static_cast<int32_t>(r.integer("VGNR").value_or(-1));
    m.Schreibend = static_cast<int32_t>(r.integer("SCHREIBEND").value_or(0));
    m.Kennung = r.text("KENNUNG");
    m.Changed = r.text("CHANGED");
    m.Originalkennung = r.text("KENNUNGO");
    out.push_back(std::move(m));
  }
  return out;
}

// AKTION holds one character, so the first letter of CHANGED is the code. For an object renamed
// from A1 to B2, an update gives D for A1 and N for B2, since the back office knows it as A1; a
// deletion gives just D for A1. With an unchanged name or a blank KENNUNGO one row under the
// current name is enough.
std::vector<std::pair<std::string, std::string>> ActionRows(const TObjectMetadata& row) {
  if (row.Schreibend == cObjectReadOnly) return {};
  const std::string& k = row.Kennung;
  const std::string& o = row.Originalkennung;
  const std::string a = row.Changed.empty() ? std::string(cActionIgnored) : row.Changed;
  const std::string code = a.substr(0, 1);
  if (k == o || o.empty()) return {{k, code}};
  if (a == cActionDeleted) return {{o, "D"}};
  if (a == cActionUpdated) return {{o, "D"}, {k, "N"}};
  // Left here are renamed rows that are neither updated nor deleted: one row under the current
  // name.
  return {{k, code}};
}

// Lists the identifiers under three headings with their counts; an empty section still shows its
// heading with (0). Rows with another CHANGED value appear nowhere.
std::vector<std::string> ExportReportLines(const std::vector<TObjectMetadata>& rows) {
  std::vector<std::string> changed, deleted, created;
  for (const auto& r : rows) {
    if (r.Schreibend == cObjectReadOnly && !thisEdition().exportListsIgnoreStatus) continue;
    if (r.Changed == cActionUpdated) changed.push_back(r.Kennung);
    if (r.Changed == cActionDeleted) deleted.push_back(r.Kennung);
    if (r.Changed == cActionNew) created.push_back(r.Kennung);
  }
  std::vector<std::string> lines;
  auto section = [&](const char* title, const std::vector<std::string>& ids, bool last) {
    lines.push_back(std::string(title) + " (" + std::to_string(ids.size()) + ")");
    lines.insert(lines.end(), ids.begin(), ids.end());
    if (!last) lines.emplace_back();
  };
  section("Geänderte Objekte", changed, false);
  section("Gelöschte Objekte", deleted, false);
  section("Neue Objekte", created, true);
  return lines;
}

// For prefix Mai201 the name Mai201_aktion is cut to Mai201_a for the creation and the file is
// then renamed. A one-letter prefix gives A_aktion, which is eight characters already, so no
// rename follows.
void CreateActionList(const std::string& prefix, const std::string& folder, const std::vector<TObjectMetadata>& rows) {
  const std::string name = prefix + "_aktion";
  const std::string shortName = thisEdition().actionListUnderFullName ? name : name.substr(0, 8);
  std::vector<std::vector<dbase::Value>> actions;
  for (const auto& r : rows)
    for (auto& [k, a] : ActionRows(r)) actions.push_back({std::move(k), std::move(a)});
  {
    // The inner block destroys the table object before the file is renamed; an open file might not
    // be movable.
    dbase::Table t = dbase::Table::create(folder + shortName + ".dbf",
                                          {dbase::Field::character("KENNUNG", static_cast<int>(cActionKennungWidth)),
                                           dbase::Field::character("AKTION", 1)},
                                          {dbase::Version::DBase4, cp::CodePage::Windows1252, true});
    t.appendAll(actions);
  }
  if (shortName != name && !platform::moveFile(folder + shortName + ".dbf", folder + name + ".dbf"))
    throw std::runtime_error("Die Aktionsliste " + name + ".dbf konnte nicht angelegt werden!");
}

void CreateFotoTabelle(const std::string& prefix, const std::string& folder) {
  using dbase::Field;
  const std::string path = folder + prefix + "pc.dbf";
  // The order must match the values appended in ExportFotoTabelle and the positions the import
  // reads.
  std::vector<Field> fields = {Field::integer("PHOTOID"), Field::character("KURZNAME", 50),
                               Field::character("DATEI", 50), Field::integer("RW"), Field::integer("HW"),
                               Field::integer("RICHTUNG"), Field::date("DATUM"),
                               Field::character("QUELLE", thisEdition().fotoListQuelleWidth), Field::memo("BESCHR")};
  // A list already there is emptied: it keeps its layout when that holds
  // every field in its place, at least as wide; otherwise it is made anew.
  if (thisEdition().fotoListEmptiedWhenPresent && platform::fileExists(path)) {
    std::vector<Field> present;
    try {
      // A list that cannot be read leaves present empty, so the size test below fails and the
      // default layout is used.
      present = dbase::Table::open(path, dbase::Access::ReadOnly).fields();
    } catch (const dbase::Error&) {
    }
    // A present field may be narrower than needed as long as it holds cQuelleMaxLength characters,
    // which matters where the edition makes QUELLE wider than that.
    const auto holds = [](const Field& have, const Field& need) {
      return platform::foldCase(have.name) == platform::foldCase(need.name) && have.type == need.type &&
             have.width >= std::min(need.width, cQuelleMaxLength) && have.decimals == need.decimals;
    };
    // The sizes are compared first, as std::equal with three iterators would read past the end of
    // a shorter second list.
    if (present.size() == fields.size() && std::equal(present.begin(), present.end(), fields.begin(), holds))
      fields = std::move(present);
  }
  // Creating over an existing list drops its rows; a layout worth keeping is in fields by now.
  dbase::Table::create(path, fields, {dbase::Version::DBase4, cp::CodePage::Windows1252, true});
}

// Writes one list row per link, so a photo linked to two objects appears twice while its picture
// is copied once. The list is created empty first, then opened for appending. A row that fails to
// append is shown to the user, and its picture is not copied for that row.
std::vector<std::string> ExportFotoTabelle(const std::string& prefix, const std::string& folder,
                                           const std::vector<std::string>& kennungen) {
  const std::string pictures = folder + prefix + "_Fotos" + platform::kPathSeparator;
  platform::createDirectory(pictures);
  CreateFotoTabelle(prefix, folder);
  dbase::Table list = dbase::Table::open(folder + prefix + "pc.dbf");
  TdmFotoverwaltung& fotos = EnsureDmFotoverwaltung();
  const std::string source = PhotoDirectory();
  std::set<std::string> copied;
  std::vector<std::string> withoutPicture;
  for (const std::string& kennung : kennungen) {
    const int32_t id = MyGetIDFromKennung(kennung);
    if (id <= 0) continue;
    for (const TFotoMetadaten& f : LocalFotosOfObject(fotos, id)) {
      try {
        list.append({int64_t{f.FotoID}, f.Kurzname, f.Dateiname, int64_t{f.Rechtswert}, int64_t{f.Hochwert},
                     int64_t{f.Blickrichtung}, f.Aufnahmedatum, f.Quelle, f.Beschreibung});
      } catch (const dbase::Error& e) {
        ui::showPlain(e.what());
        continue;
      }
      // Each picture once per run, into the fresh set: an earlier export's copy never stays.
      if (copied.count(f.Dateiname)) continue;
      // A name with a folder part is treated as a missing picture, so the copy stays inside the
      // two photo folders. Failures are not remembered in copied, so a picture missing for two
      // rows is reported twice.
      const bool bare = platform::isBareFileName(f.Dateiname);
      if (bare && platform::copyFile(platform::entryInDirectory(source, f.Dateiname), pictures + f.Dateiname, true))
        copied.insert(f.Dateiname);
      else
        withoutPicture.push_back(f.Kurzname.empty() ? std::to_string(f.FotoID) : f.Kurzname);
    }
  }
  return withoutPicture;
}

// A single transaction is taken without asking. Cancelling, a missing table and an empty one all
// give -1, so the caller cannot tell them apart.
int32_t GetTransaktionsIDExport() {
  const TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionIDTableExists()) return -1;
  const auto entries = tables.GetTransactionNames();
  if (entries.empty()) return -1;
  if (entries.size() == 1) return entries.front().TID;
  TFormGetTID form;
  form.control("btnKeineTID").caption = "Abbrechen";
  form.setTransactions(entries);
  if (form.showModal() != ui::mrOk) return -1;
  return form.selectedTID();
}

std::string getExportName() {
  const std::string& key = thisEdition().registryKey;
  ui::FileDialog dialog;
  dialog.filter = "Alle Dateien (*.*)|*.*";
  dialog.initialDir = ReadStringFromRegistry(key, kSection, "ExportPath",
                                             thisEdition().exportPathDefaultsToProject ? MyGetProjectDir() : "");
  const std::string stored = ReadStringFromRegistry(key, kSection, "FileNamePrefix", "");
  // Cuts at six bytes, enough as a suggestion, since ExportPrefix derives the real prefix from the
  // name the user confirms.
  dialog.fileName = stored.substr(0, std::min<size_t>(stored.size(), 6));
  if (!ui::backend().saveFile(dialog) || dialog.fileName.empty()) return {};
  std::string name = dialog.fileName;
  // A name without a folder is placed in the folder the dialog started in.
  if (platform::directoryPart(name).empty()) name = WithSlash(dialog.initialDir) + name;
  WriteStringToRegistry(key, kSection, "ExportPath", platform::directoryPart(name));
  return name;
}

// The order matters: nothing is written to the set's folder until the name, the path length, the
// tables and the identifiers have passed. Those checks show their message and give false. From the
// staging block on, a failed member leaves by exception and the staging destructor clears up.
bool VL1CustomExportProc() {
  if (!ui::confirm("Bitte überprüfen Sie Konsistenz und Einheit des Raumbezugssystems \r"
                   "und führen Sie vor einem Transaktions-Export eine Projekt-Datenpflege durch!\r\r"
                   "Datenpflege bereits durchgeführt?"))
    return false;
  const TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionListExists()) {
    ui::showInformation("Das Projekt enthält keine Transaktionsdaten. Daher kann kein Export durchgeführt werden!");
    return false;
  }
  const int32_t tid = GetTransaktionsIDExport();
  if (tid < 0) {
    ui::showError("Es konnte keine Transaktionsnummer ermittelt werden!");
    return false;
  }
  const std::string name = getExportName();
  if (name.empty()) return false;
  const std::string folder = WithSlash(platform::directoryPart(name));
  const TExportPrefix p = ExportPrefix(name);
  if (!p.error.empty()) {
    ui::showInformation(p.error);
    return false;
  }
  const std::string& prefix = p.prefix;
  WriteStringToRegistry(thisEdition().registryKey, kSection, "FileNamePrefix", prefix);
  // The staging path is tested because it is longer than the final one: for Mai201 the part
  // .Mai201.export/ adds 15 characters.
  if (const std::string fault = HostPathFault(folder + "." + prefix + ".export/" + prefix + "_aktion.dbf", folder);
      !fault.empty()) {
    ui::showError(fault);
    return false;
  }
  if (const std::string fault = TransactionTablesFault(tables); !fault.empty()) {
    ui::showError(fault);
    return false;
  }

  // Everything is checked before anything is written.
  const std::vector<TObjectMetadata> rows = TransactionRows(tables, tid);
  // ActionRows yields the old name as well as the new one of a renamed and updated object, so both
  // are measured, here before the host's selection is changed.
  for (const auto& r : rows)
    for (const auto& [k, a] : ActionRows(r))
      if (CharacterCount(k) > cActionKennungWidth) {
        ui::showError("Die Kennung " + k + " ist länger als " + std::to_string(cActionKennungWidth) +
                      " Zeichen und passt nicht in die Aktionsliste. Der Export wird abgebrochen!");
        return false;
      }

  ui::WaitCursor wait;
  std::vector<std::string> fotoList, missing;
  // The host exports what is selected, so the user's own selection must go first.
  kxDeselectAll();
  kxBeginUpdate();
  for (const auto& r : rows) {
    if (r.Schreibend == cObjectReadOnly && !thisEdition().exportListsIgnoreStatus) continue;
    // Photos go along for each new or updated row that gets this far, whatever its status; the
    // selection further demands cObjectVelano or cObjectKartix. Deleted objects get neither.
    if (r.Changed == cActionNew || r.Changed == cActionUpdated) fotoList.push_back(r.Kennung);
    if ((r.Schreibend == cObjectVelano || r.Schreibend == cObjectKartix) &&
        (r.Changed == cActionUpdated || r.Changed == cActionNew)) {
      const int32_t id = MyGetIDFromKennung(r.Kennung);
      // An id of 0 or less means the object is not in the project; it is reported after the export
      // and does not stop it.
      if (id > 0)
        kxAddToSelection(id);
      else
        missing.push_back(r.Kennung);
    }
  }
  kxEndUpdate();

  std::vector<std::string> withoutPicture, keptPictures;
  {
    // The block ends the staging object before the messages, so its folder is cleared before a
    // dialog waits for the user.
    TExportStaging staging(folder, prefix);
    const std::string& dir = staging.dir();
    if (!WriteAnsiLines(dir + prefix + "_rp.txt", ExportReportLines(rows)))
      throw std::runtime_error("Die Datei " + prefix + "_rp.txt konnte nicht geschrieben werden!");
    // The earlier .tid is copied in so that its other entries can pass into the new one;
    // WriteTidFile must run after this.
    if (const std::string old = MemberPath(folder, prefix + ".tid"); platform::fileExists(old))
      platform::copyFile(old, dir + prefix + ".tid", true);
    wait.restore();
    // Depends on the finished selection, so it must follow the loop above.
    const int strip = GKStreifenForExport(kxGetNrOfSelectedGeoObjects() > 0);
    ui::WaitCursor writing;
    WriteTidFile(dir + prefix + ".tid", tid, strip);
    HostExports(dir, prefix);
    CreateActionList(prefix, dir, rows);
    // A photo list left by an earlier export is emptied, not made anew.
    if (const std::string old = MemberPath(folder, prefix + "pc.dbf");
        thisEdition().fotoListEmptiedWhenPresent && platform::fileExists(old))
      platform::copyFile(old, dir + prefix + "pc.dbf", true);
    // Needs the old list in the staging folder already, because CreateFotoTabelle looks for it
    // there.
    withoutPicture = ExportFotoTabelle(prefix, dir, fotoList);
    // Comes last, so that a failure in a member above leaves the earlier set untouched.
    keptPictures = staging.commit();
  }
  if (!missing.empty())
    ui::showWarning("Folgende Objekte der Transaktion fehlen im Projekt und wurden nicht exportiert: " +
                    JoinTexts(missing, ", "));
  if (!withoutPicture.empty())
    ui::showWarning("Zu folgenden Fotos wurde kein Bild gefunden: " + JoinTexts(withoutPicture, ", "));
  if (!keptPictures.empty())
    ui::showWarning("Folgende Bilder liegen in " + prefix + "_Fotos bereits mit anderem Inhalt vor und wurden "
                    "nicht überschrieben: " + JoinTexts(keptPictures, ", "));
  // Started after the commit, when the members lie under their final names.
  StartVelanoCheckIn(folder, prefix);
  return true;
}

}  // namespace kx::editledger
