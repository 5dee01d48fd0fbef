#pragma once
// The host's session: the loaded project, the plug-ins, the event bindings
// and the user interface. The kx* functions of libkxAPI32 work on the one
// session of the process; kxhost, the scenario runner and tests drive it
// through this C++ interface, doing what a user of KARTIX does (and raising
// the events KARTIX raises).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/hostapi/records.h"
#include "foundation/ui/backend.h"
#include "host/events/events.h"
#include "host/events/plugins.h"
#include "host/model/project.h"

namespace kx::host {

// What a repaint learnt from OnGetSymbolData for one object.
struct SymbolRecord {
  int32_t useSymbol = 1;
  int32_t symbolId = 0;
  TSymbolParams params{};
};

// The fields of a symbol record a person checks, by name: UseSymbol,
// SymbolID, Brushcolor, color, FuellMuster, Linienbreite.
const std::vector<std::string>& symbolFieldNames();
// A field by its name (as symbolFieldNames spells it, in any case); nullopt
// for another name.
std::optional<int64_t> symbolField(const SymbolRecord& symbol, const std::string& field);

// An interactive construction started by kxCreateObjectStart.
struct Construction {
  int32_t classId = 0;
  int geoType = 0;
  std::string kennung;
};

class Session {
 public:
  static Session& get();

  // ---- user interface ----
  void setUiBackend(ui::Backend* backend);
  ui::Backend* uiBackend() const { return backend_; }

  // ---- project ----
  // The Verfahren directory of a project: the key "Verfahren" of section
  // [Projekt] in KXProjekt.kxp when given (absolute, or relative to the
  // project directory; backslashes count as separators), else the folder
  // "Verfahren" inside the project.
  static std::string verfahrenDirOf(const std::string& projectDir);
  // Opens a project (closing one that is open), reads the event bindings
  // (KXEvents.cfg and KXEvents.d/*.cfg of the Verfahren directory) and raises BeforeLoadProject and AfterLoadProject.
  void openProject(const std::string& projectDir, const std::string& verfahrenDir = "");
  // Raises BeforeCloseProject and AfterCloseProject and closes.
  void closeProject();
  bool hasProject() const { return project_ != nullptr; }
  // The Verfahren directory without a project (kxhost call --verfahren);
  // with a project open, the project's.
  void setVerfahrenDir(const std::string& dir);
  std::string verfahrenDir() const;
  Project& project();  // throws when none is open

  Plugins& plugins() { return plugins_; }
  EventBindings& bindings() { return bindings_; }
  EventRaiser& events() { return events_; }

  // ---- what the host does, raising its events ----
  // Identifier change: BeforeChangeKennung, KennungCorrection, change,
  // AfterChangeKennung, KennungCorrection.
  bool setKennung(int32_t id, const std::string& kennung);
  // BeforeDeleteObject, then the object and its records go.
  bool deleteObject(int32_t id);
  // OnTablePost for the current record of the table.
  bool postRecord(const std::string& table);
  // Raises OnTablePost with code 0 while the record is still there and
  // current, then deletes it (unless a plug-in already did).
  bool deleteRecord(const std::string& table, int64_t pkey);
  // A user edit of a field of the current record: the attribute hook bound
  // to Table.Attribute may change the value; then it is stored and posted.
  bool userSetValue(const std::string& table, const std::string& attribute, const std::string& value);

  // Construction. start: kxCreateObjectStart; complete: the user finishes
  // digitising with this geometry (BeforeCreateObject, the identifier dialog
  // when asked for, ObjectBuilt, AfterCreateObject, AfterKARTIXCommand);
  // cancel: AfterKARTIXCommand (1058, 0, KX_BO_CANCEL). complete returns the
  // new id, 0 when the creation was refused or abandoned.
  void startConstruction(int32_t classId, int geoType, const std::string& kennung);
  const std::optional<Construction>& construction() const { return construction_; }
  int32_t completeConstruction(const Geometry& geometry);
  void cancelConstruction();
  // A user builds an object of a class with a proposed identifier.
  int32_t buildObject(int32_t classId, const std::string& kennung, const Geometry& geometry);
  // Creates an object without construction events (kxCreateObjectGML, imports).
  int32_t createObject(const std::string& kennung, int32_t classId, const Geometry& geometry);

  // Geometry edit by the user: CheckStatus (refusal stops), the change,
  // GeometryChanged, AfterEditObject.
  bool changeGeometry(int32_t id, const Geometry& geometry);
  // Pasted objects: AfterPaste for each, with the object active.
  void paste(const std::vector<int32_t>& ids);
  // Map repaint: OnGetSymbolData for every object; keeps the symbol records.
  void repaint();
  const std::map<int32_t, SymbolRecord>& symbols() const { return symbols_; }
  int redrawCount() const { return redraws_; }
  void noteRedraw() { ++redraws_; }
  int updateDepth() const { return updateDepth_; }
  void beginUpdate() { ++updateDepth_; }
  void endUpdate() {
    if (updateDepth_ > 0) --updateDepth_;
  }
  // Menu command or button: the exports bound to "Command NAME".
  bool runCommand(const std::string& name);
  // kxIterateObjects: calls the export once per object (selected or all).
  bool iterateObjects(bool all, const std::string& library, const std::string& exportName);

  // The capacities the host names for the text buffers it hands to plug-ins:
  // the identifier of a new object (maxChar of TGetNewKennung in
  // BeforeCreateObject, at most 255) and the new value of an attribute hook.
  // An earlier host version named smaller ones; scenarios set them to try a
  // plug-in's handling of its buffers (scenario command host capacity).
  struct TextCapacities {
    uint16_t kennung = 128;
    int32_t attribute = kxTextCapacity;
  };
  TextCapacities textCapacities;

  // The map cursor position (kxGetCursorCoordinates).
  std::optional<Coord> cursorPosition;
  // The view of the host: "map" or "data" (kxActivateMap / kxActivateData).
  std::string activeView = "map";

 private:
  Session();
  ui::Backend* backend_ = nullptr;
  std::string verfahrenDir_;
  std::unique_ptr<Project> project_;
  Plugins plugins_;
  EventBindings bindings_;
  EventRaiser events_;
  std::optional<Construction> construction_;
  std::map<int32_t, SymbolRecord> symbols_;
  int redraws_ = 0;
  int updateDepth_ = 0;
};

}  // namespace kx::host
