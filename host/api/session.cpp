/*
 * Opens and closes projects, carries out a user's edits in them and raises the events that
 * plug-ins are bound to. An edit first fetches the project, which throws when none is open, then
 * checks its target and raises its event. Since a handler may delete the very object or record
 * being worked on, setKennung, deleteObject and deleteRecord look for it again afterwards. events_
 * works on plugins_ and bindings_, which openProject fills before its first event. A construction
 * waits in construction_ from startConstruction until it is completed or cancelled, and repaint
 * fills symbols_, which opening or closing a project empties.
 */
#include "host/api/session.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/shared_state.h"
#include "foundation/platform/text.h"
#include "foundation/ui/form.h"
#include "host/api/exchange.h"

namespace kx::host {

const std::vector<std::string>& symbolFieldNames() {
  // The order is fixed: symbolField pairs these names by position with its own array of values.
  static const std::vector<std::string> names = {"UseSymbol", "SymbolID", "Brushcolor",
                                                 "color", "FuellMuster", "Linienbreite"};
  return names;
}

// Finds the name's index and returns the value at the same index, so "symbolid" matches entry 1
// and yields symbol.symbolId. The loop is bounded by the names, so a name added there needs its
// value here too, or the read runs past the array.
std::optional<int64_t> symbolField(const SymbolRecord& symbol, const std::string& field) {
  const TSymbolParams& p = symbol.params;
  const int64_t values[] = {symbol.useSymbol, symbol.symbolId, p.Brushcolor, p.color, p.FuellMuster, p.Linienbreite};
  const auto& names = symbolFieldNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (equalsNoCase(names[i], field)) return values[i];
  return std::nullopt;
}

// One session per process, kept in the shared state: on Windows the program
// and the host library each hold a copy of this code, and both must work on
// the same session.
Session& Session::get() {
  // A reference to the slot, not a copy of it, so that the assignment below is seen by the other
  // copy of this code.
  void*& shared = platform::sharedState().hostSession;
  if (!shared) {
    // Constructed only in the copy of the code that finds the slot empty; the other one just
    // follows the pointer.
    static Session session;
    shared = &session;
  }
  return *static_cast<Session*>(shared);
}

// The raiser is handed plugins_ and bindings_, which must therefore stay declared before events_
// in the class.
Session::Session() : events_(plugins_, bindings_) { plugins_.setSearchDirs({programDir()}); }

void Session::setUiBackend(ui::Backend* backend) {
  backend_ = backend;
  ui::setBackend(backend);
}

std::string Session::verfahrenDirOf(const std::string& projectDir) {
  const platform::IniFile projectFile(joinPath(projectDir, kProjectFile));
  // A value such as "..\Daten\" turns into "../Daten" and is then joined to the project directory.
  // The trimming stops at one character, so that a lone "/" remains a path.
  std::string named = projectFile.readString("Projekt", "Verfahren", "");
  for (auto& c : named)
    if (c == '\\') c = '/';
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  if (named.empty()) return joinPath(projectDir, "Verfahren");
  if (platform::isAbsolutePath(named)) return named;
  return joinPath(projectDir, named);
}

void Session::openProject(const std::string& projectDir, const std::string& verfahrenDir) {
  // The open project is closed before the new directory is looked at, so when a check below
  // throws, no project is open.
  if (project_) closeProject();
  const std::string vdir = verfahrenDir.empty() ? verfahrenDirOf(projectDir) : verfahrenDir;
  if (!platform::dirExists(projectDir))
    throw std::runtime_error("Projektverzeichnis " + projectDir + " nicht gefunden");
  // Opened before any event: a directory without its project database fails
  // here, and nothing is created in it.
  auto opened = std::make_unique<Project>(projectDir, vdir);
  // Bindings and search directories are in place before the first event, so that plug-ins of the
  // new Verfahren already receive BeforeLoadProject. During that event project_ is still empty and
  // project() throws; handlers can reach the project from AfterLoadProject on.
  bindings_.loadWithParts(joinPath(vdir, kEventBindingFile));
  plugins_.setSearchDirs({programDir(), vdir});
  events_.raise("BeforeLoadProject");
  project_ = std::move(opened);
  symbols_.clear();
  events_.raise("AfterLoadProject");
}

void Session::closeProject() {
  if (!project_) return;
  // Raised while the project can still be read; by AfterCloseProject it is gone. The bindings are
  // left loaded, so the same handlers receive both events. A construction under way is dropped
  // without a cancel event.
  events_.raise("BeforeCloseProject");
  project_.reset();
  construction_.reset();
  symbols_.clear();
  events_.raise("AfterCloseProject");
}

void Session::setVerfahrenDir(const std::string& dir) {
  verfahrenDir_ = dir;
  // With a project open the directory is only remembered, and plug-ins are still searched for in
  // the project's own Verfahren directory.
  if (!project_) plugins_.setSearchDirs({programDir(), dir});
}

std::string Session::verfahrenDir() const {
  if (project_) return project_->verfahrenDir();
  if (verfahrenDir_.empty()) throw std::runtime_error("Kein Verfahren geöffnet");
  return verfahrenDir_;
}

Project& Session::project() {
  if (!project_) throw std::runtime_error("Kein Projekt geöffnet");
  return *project_;
}

bool Session::setKennung(int32_t id, const std::string& kennung) {
  Project& p = project();
  if (!p.exists(id) || kennung.empty()) return false;
  // The events carry only the id, so handlers do not see the new identifier until it has been
  // stored.
  events_.raise("BeforeChangeKennung", id);
  events_.raise("KennungCorrection", id);
  // A handler of the two events above may have deleted the object.
  if (!p.exists(id)) return false;
  p.setKennung(id, kennung);
  events_.raise("AfterChangeKennung", id);
  events_.raise("KennungCorrection", id);
  return true;
}

bool Session::deleteObject(int32_t id) {
  Project& p = project();
  if (!p.exists(id)) return false;
  events_.raise("BeforeDeleteObject", id);
  // An object that a plug-in removed during the event counts as deleted, hence true and not false.
  if (!p.exists(id)) return true;
  p.removeObject(id);
  symbols_.erase(id);
  return true;
}

bool Session::postRecord(const std::string& table) {
  Project& p = project();
  const TableDef& t = p.table(table);
  // A key of 0 or less means that the table has no current record, and there is nothing to post.
  const int64_t pkey = p.currentRecord(t);
  if (pkey <= 0) return false;
  // The code is settled before the event, so what handlers change during it does not alter the
  // code they are given. They get the table name as the definition spells it, not as the caller
  // passed it.
  const PostCode code = p.takePending(t, pkey);
  std::vector<EventArg> args{EventArg::integer(0), EventArg::textArg(t.name), EventArg::integer(code)};
  events_.raise("OnTablePost", args);
  return true;
}

bool Session::deleteRecord(const std::string& table, int64_t pkey) {
  Project& p = project();
  const TableDef& t = p.table(table);
  if (!p.recordExists(t, pkey)) return false;
  // Raised while the record still exists and is current, so that a plug-in
  // can read what is being deleted.
  p.setCurrentRecord(t, pkey);
  std::vector<EventArg> args{EventArg::integer(0), EventArg::textArg(t.name), EventArg::integer(kPostDeleted)};
  events_.raise("OnTablePost", args);
  // A plug-in may have deleted the record itself during the event; the result is true either way.
  if (p.recordExists(t, pkey)) p.deleteRecord(t, pkey);
  return true;
}

bool Session::userSetValue(const std::string& table, const std::string& attribute, const std::string& value) {
  Project& p = project();
  const TableDef& t = p.table(table);
  const AttributeDef& a = p.attribute(t, attribute);
  const int64_t pkey = p.currentRecord(t);
  if (pkey <= 0) return false;
  std::string stored = value;
  const std::string qualifier = t.name + "." + a.name;
  // Without a hook bound to Table.Attribute the value is stored just as it was entered.
  if (!bindings_.of("Attribute", qualifier).empty()) {
    const int32_t capacity = textCapacities.attribute;
    // The hook gets the entered value twice: as input, and as the initial content of the buffer it
    // may overwrite. What the buffer holds afterwards is stored.
    std::vector<EventArg> args{EventArg::textArg(value), EventArg::buffer(value, capacity),
                               EventArg::integer(capacity)};
    events_.raise("Attribute", args, qualifier);
    stored = args[1].text;
  }
  // The current record is asked for again, because the hook may have moved it; pkey above only
  // shows that there was one at the start.
  if (!p.setValue(t, p.currentRecord(t), a.name, stored)) return false;
  return postRecord(t.name);
}

void Session::startConstruction(int32_t classId, int geoType, const std::string& kennung) {
  // Replaces a construction already under way, without a cancel event. The geoType is only kept
  // for construction(); completing uses the draw type of the geometry it is given.
  construction_ = Construction{classId, geoType, kennung};
}

namespace {

// The host's own identifier dialog, shown when a plug-in leaves the choice to it.
std::optional<std::string> askKennung(const std::string& proposal) {
  ui::Form form("TFormKennung", "Kennung");
  form.add(ui::ControlKind::Label, "lblKennung", "Kennung des neuen Objekts:");
  form.add(ui::ControlKind::Edit, "EditKennung").text = proposal;
  form.add(ui::ControlKind::Button, "btnOK", "OK").modalResult = ui::mrOk;
  form.add(ui::ControlKind::Button, "btnCancel", "Abbrechen").modalResult = ui::mrCancel;
  // Closing the dialog in any way but OK counts as abandoning. The text is returned as typed;
  // trimming it and rejecting a blank one is left to the caller.
  if (form.showModal() != ui::mrOk) return std::nullopt;
  return form.control("EditKennung").text;
}

}  // namespace

int32_t Session::completeConstruction(const Geometry& geometry) {
  if (!construction_) throw std::runtime_error("Keine Objektkonstruktion begonnen");
  // A copy, because handlers run below and may cancel or restart the construction while its values
  // are still needed.
  Construction c = *construction_;
  Project& p = project();
  if (!p.appdef().objectClass(c.classId)) {
    // Dropped before the throw, so that the session is not stuck with a construction that can
    // never be completed.
    construction_.reset();
    throw std::runtime_error("Unbekannte Objektklasse " + std::to_string(c.classId));
  }
  char buffer[kClassNameCapacity] = {};
  // Stays at least one below the buffer size, so the last byte of the zeroed buffer lies outside
  // what the plug-in is told it may fill. The default of 128 passes unchanged if the buffer is
  // larger; a bigger setting is cut to kClassNameCapacity - 1.
  const uint16_t kKennungCapacity =
      std::min<uint16_t>(textCapacities.kennung, static_cast<uint16_t>(kClassNameCapacity - 1));
  copyToAnsiBuffer(buffer, kKennungCapacity, c.kennung);
  // Points to the local buffer, so a plug-in may use the record and its text only during the
  // event.
  TGetNewKennung record{buffer, kKennungCapacity, 0};
  // A false result is the plug-in's refusal: nothing has been created yet, and the caller gets 0.
  if (!events_.raise("BeforeCreateObject", c.classId, reinterpret_cast<intptr_t>(&record), geometry.drawType())) {
    construction_.reset();
    events_.raise("AfterKARTIXCommand", KX_CMD_BUILDOBJECT, 0, KX_BO_CANCEL);
    return 0;
  }
  // strnlen bounds the read even if the plug-in filled the buffer without a terminating zero.
  std::string kennung = platform::trimText(cp::fromAnsi(std::string_view(buffer, strnlen(buffer, kKennungCapacity))));
  if (record.UseDialog) {
    auto chosen = askKennung(kennung);
    // A blank identifier is treated like Cancel.
    if (!chosen || platform::trimText(*chosen).empty()) {
      construction_.reset();
      events_.raise("AfterKARTIXCommand", KX_CMD_BUILDOBJECT, 0, KX_BO_CANCEL);
      return 0;
    }
    kennung = platform::trimText(*chosen);
  }
  const int32_t id = p.addObject(kennung, c.classId, geometry);
  // Cleared before the events, so that a handler may start the next construction without it being
  // wiped here.
  construction_.reset();
  p.setActiveObject(id);
  events_.raise("ObjectBuilt", KX_CMD_BUILDOBJECT, id, 0);
  // An ObjectBuilt handler may have deleted the new object. AfterCreateObject is then left out,
  // while the command event and the return value still carry its id.
  if (p.exists(id)) events_.raise("AfterCreateObject", c.classId, id, geometry.drawType());
  events_.raise("AfterKARTIXCommand", KX_CMD_BUILDOBJECT, id, 0);
  return id;
}

void Session::cancelConstruction() {
  if (!construction_) return;
  // Cleared first, so that handlers of the event find no construction pending.
  construction_.reset();
  events_.raise("AfterKARTIXCommand", KX_CMD_BUILDOBJECT, 0, KX_BO_CANCEL);
}

int32_t Session::buildObject(int32_t classId, const std::string& kennung, const Geometry& geometry) {
  // Takes the same path as an interactive construction, so plug-ins can refuse it or ask for the
  // dialog here as well.
  startConstruction(classId, geometry.drawType(), kennung);
  return completeConstruction(geometry);
}

int32_t Session::createObject(const std::string& kennung, int32_t classId, const Geometry& geometry) {
  return project().addObject(kennung, classId, geometry);
}

bool Session::changeGeometry(int32_t id, const Geometry& geometry) {
  Project& p = project();
  auto o = p.objectData(id);
  if (!o) return false;
  // A refusal leaves the geometry untouched and returns the same false as an unknown id.
  if (!events_.raise("CheckStatus", 0, id, 0)) return false;
  p.setGeometry(id, geometry);
  // AfterEditObject is raised without arguments, so the active object is what tells its handlers
  // which one was edited.
  p.setActiveObject(id);
  events_.raise("GeometryChanged", id, o->classId, 0);
  events_.raise("AfterEditObject");
  return true;
}

void Session::paste(const std::vector<int32_t>& ids) {
  Project& p = project();
  for (int32_t id : ids) {
    // Looked up inside the loop, so an object deleted by the handler of an earlier one is passed
    // over. The last object handled stays active.
    auto o = p.objectData(id);
    if (!o) continue;
    p.setActiveObject(id);
    events_.raise("AfterPaste", id, o->classId, 0);
  }
}

void Session::repaint() {
  Project& p = project();
  ++redraws_;
  // Handlers may change the active object and the data object; both are put back after the loop.
  const int32_t keepActive = p.activeObject();
  const int32_t keepData = p.dataObject();
  const int copied = kennungCopyLength(*this);
  for (int32_t id : p.objectIds()) {
    auto o = p.objectData(id);
    if (!o) continue;
    char kennung[129] = {};
    copyToAnsiBuffer(kennung, copied, o->kennung);
    TKXObjectData data{static_cast<uint8_t>(o->drawType), 0, 0, 0, kennung, o->classId, id};
    SymbolRecord& s = symbols_[id];
    // Starts each object from the defaults, so that values from the previous repaint do not
    // survive where a plug-in leaves a field alone.
    s = SymbolRecord{};
    s.params.structSize = sizeof(TSymbolParams);
    s.params.Brushcolor = 0xFFFFFF;
    s.params.Linienbreite = 1;
    // The parameters are written straight into the kept record through this pointer, whereas
    // UseSymbol and SymbolID live in the local struct and have to be copied back after the event.
    TSymbolDataStruct symbol{1, 0, 0, &s.params};
    events_.raise("OnGetSymbolData", reinterpret_cast<intptr_t>(&data), reinterpret_cast<intptr_t>(&symbol), 0);
    s.useSymbol = symbol.UseSymbol;
    s.symbolId = symbol.SymbolID;
  }
  // Painting does not change what the user has active.
  if (p.exists(keepActive)) p.setActiveObject(keepActive);
  // If the former data object is gone, the active one takes its place: with 7 active and 9 as data
  // object, deleting 9 during the repaint leaves 7 as both.
  p.setDataObject(p.exists(keepData) ? keepData : keepActive);
}

bool Session::runCommand(const std::string& name) {
  // An unbound name throws, so a false result can only come from the event itself.
  if (bindings_.of("Command", name).empty()) throw std::runtime_error("Kein Befehl " + name + " gebunden");
  std::vector<EventArg> args{EventArg::integer(0), EventArg::integer(0), EventArg::integer(0)};
  return events_.raise("Command", args, name);
}

bool Session::iterateObjects(bool all, const std::string& library, const std::string& exportName) {
  Project& p = project();
  // Resolved before the loop, so that a missing export fails before any object has been handed
  // over.
  ExportFn fn = plugins_.exportOf(library, exportName);
  // Works on a copy of the ids, so the export may change the selection or delete objects; those
  // that are gone are skipped.
  const std::vector<int32_t> ids = all ? p.objectIds() : p.selection();
  const int copied = kennungCopyLength(*this);
  for (int32_t id : ids) {
    auto o = p.objectData(id);
    if (!o) continue;
    char kennung[129] = {};
    copyToAnsiBuffer(kennung, copied, o->kennung);
    TKXObjectData data{static_cast<uint8_t>(o->drawType), 0, 0, 0, kennung, o->classId, id};
    // Called directly and not as an event; its result does not stop the iteration. The data and
    // the identifier are locals, valid only during the call.
    fn(reinterpret_cast<KxArg>(&data), 0, 0);
  }
  return true;
}

}  // namespace kx::host
