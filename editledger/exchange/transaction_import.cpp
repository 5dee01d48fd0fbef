/*
 * Brings an exchange set from the back office into the project in two stages. ReadImportSet first
 * reads and checks the members into a TImportSet without touching the project, and throws
 * TImportRefused when the set is unfit. VL1CustomImportProc then runs the import steps in a fixed
 * order: transaction list, transaction number, geodata, object data, free identifiers, photos. The
 * order counts, since the list step deletes the objects that the geodata bring back, and the
 * identifier step asks which identifiers the project then uses. A single row that fails to be
 * stored is shown and the rest goes on.
 */
#include "editledger/exchange/transaction_import.h"

#include <pugixml.hpp>

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "editledger/exchange/exchange_set.h"
#include "editledger/transactions/edition.h"
#include "editledger/transactions/identifiers.h"
#include "editledger/transactions/module_state.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/scoped_flag.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/file_names.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/text.h"
#include "foundation/storage/dbase/table.h"
#include "foundation/tokens/paths.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

namespace {

using dbase::Value;

constexpr const char* kSection = "VL2Transaktionen";

// Opens a member and checks its fields; refuses the set otherwise.
dbase::Table openMember(const std::string& path, std::initializer_list<const char*> fields) {
  // Turns dBase errors into a refusal that names the file, so the caller has one exception type to
  // catch. Fields are checked here because the readers look up their indexes without a further
  // test.
  const std::string name = platform::fileName(path);
  try {
    dbase::Table t = dbase::Table::open(path, dbase::Access::ReadOnly);
    for (const char* f : fields)
      if (!t.hasField(f)) throw TImportRefused("In der Datei " + name + " fehlt das Feld " + f + "!");
    if (!t.damage().empty()) throw TImportRefused("Die Datei " + name + " ist beschädigt: " + t.damage());
    return t;
  } catch (const dbase::Error& e) {
    throw TImportRefused("Die Datei " + name + " ist keine lesbare dBase-Tabelle: " + e.what());
  }
}

// An integer field of a row: nullopt when blank or no integer in 32 bits.
std::optional<int32_t> int32Of(const dbase::Row& row, int field) {
  // A value such as 3000000000 lies above 2147483647 and counts as no integer instead of being cut
  // to 32 bits.
  const auto v = row.integer(field);
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// Reads every row of a member; a row that cannot be read refuses the set.
template <class Fn>
void scanMember(const dbase::Table& t, Fn&& fn) {
  // fn also gets a place text for messages, counted from 1: the first row of mai201t.dbf is
  // "mai201t.dbf Zeile 1". A dBase error raised while fn reads a field is turned into a refusal
  // too.
  const std::string name = platform::fileName(t.path());
  try {
    t.scan([&](const dbase::Row& row) {
      fn(row, name + " Zeile " + std::to_string(row.recno() + 1));
      return true;
    });
  } catch (const dbase::Error& e) {
    throw TImportRefused("Die Datei " + name + " kann nicht gelesen werden: " + e.what());
  }
}

// Two grades of fault: a blank KENNUNG or an unusable TID or SCHREIBEND skips the row with a note,
// a KENNUNG that is too long refuses the whole set. KARTIXID and VGNR may be blank and become -1.
void readTransactionList(TImportSet& set, const std::string& path) {
  const dbase::Table t = openMember(path, {"KENNUNG", "TID", "KARTIXID", "VGNR", "SCHREIBEND"});
  const int kennung = t.fieldIndex("KENNUNG"), tid = t.fieldIndex("TID"), kartixId = t.fieldIndex("KARTIXID"),
            vgnr = t.fieldIndex("VGNR"), status = t.fieldIndex("SCHREIBEND");
  scanMember(t, [&](const dbase::Row& row, const std::string& where) {
    TTransaktionslistenDaten d;
    d.Kennung = row.text(kennung);
    const auto tidValue = int32Of(row, tid);
    const auto statusValue = int32Of(row, status);
    if (d.Kennung.empty()) {
      set.skipped.push_back(where + ": KENNUNG ist leer");
      return;
    }
    if (CharacterCount(d.Kennung) > cKennungWidth)
      throw TImportRefused("Die Kennung " + d.Kennung + " in " + where + " ist länger als " +
                           std::to_string(cKennungWidth) + " Zeichen!");
    if (!tidValue || !statusValue) {
      // When both numbers are unusable the note names TID.
      set.skipped.push_back(where + " (" + d.Kennung + "): " + (tidValue ? "SCHREIBEND" : "TID") +
                            " ist keine ganze Zahl");
      return;
    }
    d.TID = *tidValue;
    d.Schreibend = *statusValue;
    d.KartixID = int32Of(row, kartixId).value_or(-1);
    d.VNr = int32Of(row, vgnr).value_or(-1);
    set.objects.push_back(std::move(d));
  });
}

// Follows the same grades as readTransactionList; each kept row is a pair of TID and free
// identifier.
void readKennungList(TImportSet& set, const std::string& path) {
  const dbase::Table t = openMember(path, {"TID", "KENNUNG"});
  const int tid = t.fieldIndex("TID"), kennung = t.fieldIndex("KENNUNG");
  scanMember(t, [&](const dbase::Row& row, const std::string& where) {
    std::string k = row.text(kennung);
    const auto tidValue = int32Of(row, tid);
    if (k.empty() || !tidValue) {
      set.skipped.push_back(where + (k.empty() ? ": KENNUNG ist leer" : " (" + k + "): TID ist keine ganze Zahl"));
      return;
    }
    if (CharacterCount(k) > cKennungWidth)
      throw TImportRefused("Die Kennung " + k + " in " + where + " ist länger als " + std::to_string(cKennungWidth) +
                           " Zeichen!");
    set.kennungen.emplace_back(*tidValue, std::move(k));
  });
}

// The photo list: fields by position (0, 3 to 8) and by the names KURZNAME
// and DATEI, or every field by its name. Only a file declaring no code page
// gets the repair: one that declares a DOS page is decoded by it,
// Windows-1252 is taken as it is.
void readFotoList(TImportSet& set, const std::string& path) {
  static const char* const kPositions[] = {"PHOTOID", "", "", "RW", "HW", "RICHTUNG", "DATUM", "QUELLE", "BESCHR"};
  const bool byName = thisEdition().fotoListByFieldNames;
  const dbase::Table t = byName ? openMember(path, {"PHOTOID", "KURZNAME", "DATEI", "RW", "HW", "RICHTUNG", "DATUM",
                                                    "QUELLE", "BESCHR"})
                                : openMember(path, {"KURZNAME", "DATEI"});
  const std::string name = platform::fileName(path);
  // Maps each position to a field index. Entries 1 and 2 are not used for reading, because
  // KURZNAME and DATEI are found by name in both modes.
  int at[9];
  for (int i = 0; i < 9; ++i) at[i] = byName && *kPositions[i] ? t.fieldIndex(kPositions[i]) : i;
  // By position nine fields are needed, and the first one lacking is named: seven fields give
  // QUELLE, two give RW since position 2 has no entry. The test must stand before at[8] is used
  // below.
  if (!byName && t.fields().size() < 9)
  {
    const char* missing = kPositions[t.fields().size()];
    throw TImportRefused("In der Datei " + name + " fehlt das Feld " + (*missing ? missing : "RW") + "!");
  }
  // Without its memo file the descriptions could not be read, so this is settled before the first
  // row.
  if (t.fields()[static_cast<size_t>(at[8])].type == dbase::FieldType::Memo && !platform::fileExists(t.memoPath()))
    throw TImportRefused("Zur Datei " + name + " fehlt die Memodatei " + platform::fileName(t.memoPath()) + "!");
  const bool repair = t.languageDriver() == 0 && thisEdition().importRepairsCodePage;
  auto text = [&](const dbase::Row& row, int field) {
    return repair ? RepairCodePage(row.text(field)) : row.text(field);
  };
  const int kurzname = t.fieldIndex("KURZNAME"), datei = t.fieldIndex("DATEI");
  scanMember(t, [&](const dbase::Row& row, const std::string& where) {
    TFotoMetadaten f;
    const auto id = int32Of(row, at[0]);
    // 0 is skipped like a blank; LocalFotosOfObject also takes a PhotoID of 0 as no link.
    if (!id || *id == 0) {
      set.skipped.push_back(where + ": PhotoID ist keine ganze Zahl");
      return;
    }
    // Becomes IsNew of the stored row through FotoRowOf.
    f.Status = cFotoFromVelano;
    f.FotoID = *id;
    f.Kurzname = text(row, kurzname);
    f.Rechtswert = int32Of(row, at[3]).value_or(0);
    f.Hochwert = int32Of(row, at[4]).value_or(0);
    f.Blickrichtung = int32Of(row, at[5]).value_or(0);
    f.Aufnahmedatum = row.date(at[6]).value_or(platform::Date{});  // blank: no date
    f.Quelle = text(row, at[7]);
    f.Beschreibung = text(row, at[8]);
    f.Dateiname = text(row, datei);
    set.fotos.push_back(std::move(f));
  });
}

// The TA_LIST rows of each KENNUNGO and the TA_KL rows of each KENNUNG, built
// once per run: no lookup scans a table.
using RowIndex = std::unordered_map<std::string, std::vector<uint32_t>>;

// Maps each field value to its record numbers in scan order. The index is a snapshot, so callers
// that insert or delete rows must keep it in step themselves.
RowIndex indexOf(const dbase::Table& t, const char* field) {
  RowIndex index;
  const int f = t.requireField(field);
  t.scan([&](const dbase::Row& row) {
    index[row.text(f)].push_back(row.recno());
    return true;
  });
  return index;
}

}  // namespace

// Ranks the states from high to low as cObjectVelano, cObjectReadOnly, cObjectKartix, then the
// rest. An equal state among these three is not higher: cObjectReadOnly over cObjectKartix is
// true, the reverse and equality are false. An existing state outside the three gives way to
// anything but cObjectDeleted.
bool IsHigherState(int32_t Status1, int32_t Status2) {
  switch (Status2) {
    case cObjectVelano: return false;
    case cObjectReadOnly: return Status1 == cObjectVelano;
    case cObjectKartix: return Status1 == cObjectReadOnly || Status1 == cObjectVelano;
    default: return Status1 != cObjectDeleted;
  }
}

// Undoes DOS text read as Windows-1252. Byte 84h, for example, is ä in code pages 437 and 850 but
// the low quotation mark U+201E in Windows-1252, so U+201E becomes ä. A real á would turn into ß,
// which is why readFotoList applies this only where the file declares no code page.
std::string RepairCodePage(const std::string& text) {
  static const std::pair<const char*, const char*> kRepairs[] = {
      {"\u201E", "ä"}, {"\u017D", "Ä"}, {"\u201D", "ö"}, {"\u2122", "Ö"},
      {"\u0081", "ü"}, {"\u0161", "Ü"}, {"\u00E1", "ß"}};
  std::string out = text;
  for (const auto& [from, to] : kRepairs) {
    const std::string f(from), t(to);
    // The search goes on behind the inserted text, so a replacement is not examined again in the
    // same pass.
    for (size_t at = out.find(f); at != std::string::npos; at = out.find(f, at + t.size())) out.replace(at, f.size(), t);
  }
  return out;
}

// A list that does not exist is no error; its flag is not set here and the matching import step
// then returns early. Members are looked up through MemberPath, so the case of their names does
// not matter.
TImportSet ReadImportSet(const std::string& folder, const std::string& prefix) {
  TImportSet set;
  set.folder = folder;
  set.prefix = prefix;
  if (const std::string fault = HostPathFault(folder + prefix + "_Fotos", folder); !fault.empty())
    throw TImportRefused(fault);
  if (const std::string t = MemberPath(folder, prefix + "t.dbf"); platform::fileExists(t)) {
    set.hasTransactionList = true;
    readTransactionList(set, t);
  }
  if (const std::string kl = MemberPath(folder, prefix + "kl.dbf"); platform::fileExists(kl)) {
    set.hasKennungList = true;
    readKennungList(set, kl);
  }
  if (const std::string pc = MemberPath(folder, prefix + "pc.dbf"); platform::fileExists(pc)) {
    set.hasFotoList = true;
    readFotoList(set, pc);
  }
  for (const std::string& member : GeodataMembers(folder, prefix))
    if (platform::foldCase(member).ends_with(".shp")) set.geodata.push_back(member);
  // The import deletes the project's objects named in the list and relies on the geodata to bring
  // them back, so a list without geodata must stop here.
  if (!set.objects.empty() && set.geodata.empty())
    throw TImportRefused("Zur Transaktion " + prefix + " fehlen die Geodaten. Der Import wird abgebrochen!");
  if (const std::string xml = MemberPath(folder, prefix + ".xml"); platform::fileExists(xml)) {
    pugi::xml_document doc;
    // Parsed just to see that it is well formed; the document is dropped and the host later reads
    // the file itself.
    const pugi::xml_parse_result parsed = doc.load_file(xml.c_str());
    if (!parsed)
      throw TImportRefused("Die Datei " + platform::fileName(xml) + " ist fehlerhaft (" + parsed.description() +
                           " bei Zeichen " + std::to_string(parsed.offset) + "). Der Import wird abgebrochen!");
    set.xml = xml;
  }
  return set;
}

// Merges the delivered rows into TA_LIST, matching on KENNUNGO, and strikes their identifiers from
// the pool of free ones. Both tables are created even when the set has no list.
void ImportTransActionList(const TImportSet& set) {
  TTransactionTables tables = TTransactionTables::ofProject();
  tables.CreateTransactionList();
  tables.CreateKennungList();
  if (!set.hasTransactionList) return;
  TTransactionTable list = tables.OpenTable(cTransActionListName);
  TTransactionTable pool = tables.OpenTable(cKennungListName);
  RowIndex byOriginal = indexOf(list.table(), "KENNUNGO");
  RowIndex freeKennungen = indexOf(pool.table(), "KENNUNG");
  for (const TTransaktionslistenDaten& r : set.objects) {
    try {
      // The geodata import brings the objects of the set in anew.
      if (const int32_t id = MyGetIDFromKennung(r.Kennung); id > 0) kxDeleteObject(id);
      // TID is left out, since a row of the same transaction already has the right one; a takeover
      // adds it below. CHANGED is reset, so an earlier local edit no longer counts.
      const dbase::FieldValues delivered{{"KARTIXID", Value{int64_t{r.KartixID}}},
                                         {"VGNR", Value{int64_t{r.VNr}}},
                                         {"SCHREIBEND", Value{int64_t{r.Schreibend}}},
                                         {"CHANGED", Value{std::string(cActionIgnored)}},
                                         {"KENNUNG", Value{r.Kennung}}};
      // The search goes by KENNUNGO and not KENNUNG, so an object renamed in the project is still
      // found under the name it was delivered with.
      auto known = byOriginal.find(r.Kennung);
      if (known == byOriginal.end() || known->second.empty()) {
        const uint32_t recno = list.insert({{"TID", Value{int64_t{r.TID}}},
                                            {"KARTIXID", Value{int64_t{r.KartixID}}},
                                            {"VGNR", Value{int64_t{r.VNr}}},
                                            {"SCHREIBEND", Value{int64_t{r.Schreibend}}},
                                            {"KENNUNG", Value{r.Kennung}},
                                            {"CHANGED", Value{std::string(cActionIgnored)}},
                                            {"KENNUNGO", Value{r.Kennung}}});
        // Entered in the index so that a second row with the same KENNUNG in this set updates the
        // record instead of adding another.
        byOriginal[r.Kennung].push_back(recno);
      } else {
        // The first record decides for its duplicates too. Say it has TID 5 with cObjectReadOnly:
        // a delivery with TID 8 and cObjectVelano takes the row over, TID included; one with TID 8
        // and cObjectKartix sets nothing but KENNUNG. A delivery with TID 5 is taken whatever its
        // state.
        const dbase::Row first = list.table().read(known->second.front());
        const int32_t existingTid = static_cast<int32_t>(first.integer("TID").value_or(-1));
        const int32_t existingStatus = static_cast<int32_t>(first.integer("SCHREIBEND").value_or(-1));
        dbase::FieldValues assign;
        if (existingTid == r.TID) {
          assign = delivered;
        } else if (IsHigherState(r.Schreibend, existingStatus)) {
          assign = delivered;
          assign.emplace_back("TID", Value{int64_t{r.TID}});
        } else {
          assign = {{"KENNUNG", Value{r.Kennung}}};
        }
        for (uint32_t recno : known->second) list.update(recno, assign);
      }
      if (auto free = freeKennungen.find(r.Kennung); free != freeKennungen.end()) {
        // An identifier now in use must not be offered as free. Erasing the index entry keeps a
        // repeated row from marking the same records again.
        for (uint32_t recno : free->second) pool.markDeleted(recno);
        freeKennungen.erase(free);
      }
    } catch (const std::exception& e) {
      // The failure of one row does not stop the others.
      ui::showPlain(e.what());
    }
  }
}

// Registers the transaction number of the .tid file once; a number already known keeps its stored
// name and owner.
void ImportTransActionNumbers(const std::string& tidFile, const std::string& folder) {
  TTransactionTables tables = TTransactionTables::ofProject();
  tables.CreateTransactionIDTable();
  const platform::IniFile ini(MemberPath(folder, tidFile));
  // A missing key yields -1, and text that is no 32-bit number yields no value; both end in the
  // message below.
  const auto number = platform::parseInt32(ini.readString("Transaktionsdaten", "Transaktion", "-1"));
  const std::string name = ini.readString("Transaktionsdaten", "Name", "unbekannt");
  const std::string owner = ini.readString("Transaktionsdaten", "Owner", "unbekannt");
  if (!number || *number <= 0) {
    ui::showError("Die Transaktions-ID wurde nicht korrekt übermittelt!");
    return;
  }
  for (const TTransactionMetadata& t : tables.GetTransactions())
    if (t.ID == *number) return;
  try {
    TTransactionTable ids = tables.OpenTable(cTransactionIDTableName);
    ids.insert({{"TID", Value{int64_t{*number}}}, {"NAME", Value{name}}, {"OWNER", Value{owner}}});
  } catch (const std::exception& e) {
    ui::showPlain(e.what());
  }
}

// Adds the delivered free identifiers to the pool, leaving out those already there and those
// already used in the project.
void ImportKennungList(const TImportSet& set) {
  TTransactionTables tables = TTransactionTables::ofProject();
  tables.CreateKennungList();
  if (!set.hasKennungList) return;
  TTransactionTable pool = tables.OpenTable(cKennungListName);
  std::unordered_set<std::string> present;
  for (auto& [k, recnos] : indexOf(pool.table(), "KENNUNG")) present.insert(k);
  for (const auto& [tid, kennung] : set.kennungen) {
    if (present.count(kennung) || MyKennungExists(kennung)) continue;
    try {
      pool.insert({{"TID", Value{int64_t{tid}}}, {"KENNUNG", Value{kennung}}});
      // Noted after a successful insert, so a repeated identifier in the set is added once, while
      // one that failed is tried again.
      present.insert(kennung);
    } catch (const std::exception& e) {
      ui::showPlain(e.what());
    }
  }
}

// Copies the pictures first and collects the new photos, whose rows ImportFotoList then stores.
// Photos already in the store keep their row; at most their picture file is refreshed.
void ImportFotos(const TImportSet& set) {
  if (!set.hasFotoList) return;
  const std::string target = PhotoDirectory();
  // Without a photo folder in the project the step ends silently, and no photo rows are stored
  // either.
  if (target.empty() || !platform::dirExists(target)) return;
  const std::string source = WithSlash(MemberPath(set.folder, set.prefix + "_Fotos"));
  // With one shared folder each picture would be copied onto itself.
  if (source == target) {
    ui::showError(
        "Das Transaktions- und das KARTIX-Projektverzeichnis müssen voneinander getrennt sein um Fotos zu importieren!");
    return;
  }
  TdmFotoverwaltung& rows = EnsureDmFotoverwaltung();
  // Which photo each picture of the folder belongs to: a picture of another
  // photo is never replaced, a new photo then gets a free name.
  std::map<std::string, int32_t> owners = PictureOwners(rows);
  // Gives Haus_1.jpg for Haus.jpg, then Haus_2.jpg and so on; a name without a point gets the
  // number at its end. Both tests are needed: owners knows names whose file is missing, the folder
  // knows files that no photo names.
  auto freeName = [&](const std::string& name) {
    const size_t point = name.rfind('.');
    const std::string stem = point == std::string::npos ? name : name.substr(0, point);
    const std::string ext = point == std::string::npos ? "" : name.substr(point);
    for (int n = 1;; ++n) {
      const std::string candidate = stem + "_" + std::to_string(n) + ext;
      if (!owners.count(platform::foldCase(candidate)) && !platform::entryExists(target + candidate)) return candidate;
    }
  };
  std::vector<TFotoMetadaten> fotos;
  std::vector<std::string> withoutPicture;
  // Taken by value, because Dateiname may be changed below.
  for (TFotoMetadaten f : set.fotos) {
    const bool exists = rows.FindFoto(f.FotoID).has_value();
    // Resolved under the delivered name, before a new name may be given; the copy still reads from
    // here.
    const std::string picture = MemberPath(source, f.Dateiname);
    // A new photo is stored even without its picture; the user learns of the gap from the warning
    // at the end.
    if (!platform::isBareFileName(f.Dateiname) || !platform::fileExists(picture)) {
      withoutPicture.push_back(f.Kurzname.empty() ? std::to_string(f.FotoID) : f.Kurzname);
      if (!exists) fotos.push_back(std::move(f));
      continue;
    }
    // If photo 7 owns Bild.jpg, a new photo 12 with that name is stored under a free name such as
    // Bild_1.jpg, while a photo 12 that exists already is left alone. A picture without an owner,
    // or owned by the same photo, is overwritten.
    const auto owner = owners.find(platform::foldCase(f.Dateiname));
    if (owner != owners.end() && owner->second != f.FotoID) {
      if (exists) continue;  // the existing photo keeps its own picture
      f.Dateiname = freeName(f.Dateiname);
    }
    // The entry in owners makes later photos of this set see the name as taken.
    if (platform::copyFile(picture, target + f.Dateiname, true))
      owners[platform::foldCase(f.Dateiname)] = f.FotoID;
    if (!exists) fotos.push_back(std::move(f));
  }
  ImportFotoList(fotos);
  if (!withoutPicture.empty())
    ui::showWarning("Zu folgenden Fotos wurde kein Bild gefunden: " + JoinTexts(withoutPicture, ", "));
}

// The look in the store before each insert matters when the set lists one photo twice, as the
// export does for a photo linked to two objects: the first row is stored, the next is skipped.
void ImportFotoList(const std::vector<TFotoMetadaten>& fotos) {
  if (fotos.empty()) return;
  TdmFotoverwaltung& rows = EnsureDmFotoverwaltung();
  for (const TFotoMetadaten& f : fotos) {
    try {
      if (!rows.FindFoto(f.FotoID)) rows.PostFoto(FotoRowOf(f));
    } catch (const std::exception& e) {
      ui::showPlain(e.what());
    }
  }
}

bool VL1CustomImportProc() {
  const std::string& key = thisEdition().registryKey;
  ui::FileDialog dialog;
  dialog.initialDir = ReadStringFromRegistry(key, kSection, "ImportDir", "");
  if (!ui::backend().openFile(dialog) || dialog.fileName.empty()) return false;
  const std::string prefix = getFilenamePrefix(dialog.fileName);
  const std::string folder = WithSlash(platform::directoryPart(dialog.fileName));
  WriteStringToRegistry(key, kSection, "ImportDir", folder);

  // Nothing in the project has changed when the reading block below returns false.
  TImportSet set;
  {
    ui::WaitCursor wait;
    try {
      set = ReadImportSet(folder, prefix);
    } catch (const TImportRefused& e) {
      wait.restore();
      ui::showError(e.what());
      return false;
    }
  }
  if (!set.skipped.empty())
    ui::showWarning("Folgende Zeilen werden nicht übernommen:\r" + JoinTexts(set.skipped, "\r"));

  {
    // Covers the import steps, the host's own imports included, and ends with the block, on an
    // early return too.
    ScopedFlag importing(moduleState().blnImportActive);
    ui::WaitCursor wait;
    // Must come before the geodata import, or it would delete the objects just brought in.
    ImportTransActionList(set);
    wait.restore();
    ImportTransActionNumbers(prefix + ".tid", folder);
    if (!set.geodata.empty()) {
      // Here the host takes the common path of the members without an extension, in ANSI.
      const std::string path = cp::ansi(folder + prefix);
      if (!kxImportGeodaten(path.c_str(), 10, -1)) {
        ui::showError("KARTIX konnte die Geodaten der Transaktion " + prefix + " nicht importieren!");
        return false;
      }
      std::vector<std::string> missing;
      // Compares the list with the project after the geodata import, since the objects were
      // deleted before it. A gap gives a warning and the run goes on.
      for (const auto& r : set.objects)
        if (!MyKennungExists(r.Kennung)) missing.push_back(r.Kennung);
      if (!missing.empty())
        ui::showWarning("Folgende Objekte der Transaktion fehlen in den Geodaten: " + JoinTexts(missing, ", "));
    }
    // Follows the geodata, so the objects the data belong to are in the project again.
    if (!set.xml.empty()) {
      const std::string path = cp::ansi(folder + prefix + ".xml");
      if (!kxImportDataXML(path.c_str(), -1)) {
        ui::showError("KARTIX konnte die Sachdaten der Transaktion " + prefix + " nicht importieren!");
        return false;
      }
    }
    // Comes after the geodata, so that identifiers of the objects just brought in are not added as
    // free.
    ImportKennungList(set);
    ImportFotos(set);
  }
  kxActivateMap();
  return true;
}

}  // namespace kx::editledger
