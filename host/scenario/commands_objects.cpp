// Object commands: create, build and load objects, change their geometry and
// identifier, construct in steps, select, activate, delete, paste, repaint,
// and the map picture of the last repaint.
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"
#include "host/scenario/sample_project.h"
#include "host/ui/map_picture.h"

namespace kx::scenario {
namespace {
using host::Session;

// Checks the class against the application definition of the open project, so an unknown class
// ends as a Failure here and the callers below only pass on numbers the project knows.
int32_t classOf(const std::string& word) {
  const auto classId = static_cast<int32_t>(integer(word, "Klasse"));
  if (!Session::get().project().appdef().objectClass(classId)) throw Failure("unbekannte Objektklasse " + word);
  return classId;
}

void objectCommand(Runner& r, const Words& w, const Command&) {
  Session& s = Session::get();
  // The counts include the command word itself. This first range covers the whole family, so that
  // w[1] and w[2] can be read; each branch then demands its exact number, for example five words
  // for create and four for geometry.
  need(w, 3, 5, "object create|build KENNUNG KLASSE GML | object geometry KENNUNG GML");
  if (w[1] == "create" || w[1] == "build") {
    need(w, 5, 5, "object create|build KENNUNG KLASSE GML|@DATEI");
    const int32_t classId = classOf(w[3]);
    const host::Geometry g = geometryOf(w[4]);
    if (w[1] == "create") {
      // The argument order differs between the two calls: createObject takes the identifier first,
      // buildObject the class first. Only build leaves a result for the scenario; create does not
      // touch the result.
      s.createObject(w[2], classId, g);
    } else {
      r.setResult(s.buildObject(classId, w[2], g));
    }
  } else if (w[1] == "geometry") {
    need(w, 4, 4, "object geometry KENNUNG GML|@DATEI");
    // The outcome is reported as -1 for true and 0 for false. A refused change therefore does not
    // fail the command by itself; the scenario has to look at the result. The kennung and delete
    // commands follow the same rule.
    r.setResult(s.changeGeometry(r.idOf(w[2]), geometryOf(w[3])) ? -1 : 0);
  } else {
    throw Failure("object create|build|geometry erwartet");
  }
}

void objectsCommand(Runner& r, const Words& w, const Command&) {
  need(w, 3, 3, "objects load DATEI");
  if (w[1] != "load") throw Failure("objects load DATEI erwartet");
  r.setResult(host::loadObjects(w[2]));
}

void constructionCommand(Runner& r, const Words& w, const Command&) {
  Session& s = Session::get();
  need(w, 2, 4, "construction start KLASSE [KENNUNG] | complete GML | cancel");
  if (w[1] == "start") {
    need(w, 3, 4, "construction start KLASSE [KENNUNG]");
    const int32_t classId = classOf(w[2]);
    // The geometry type comes from the class definition, not from the user. The pointer is used
    // without a test because classOf has just found the same class; keep that call first.
    s.startConstruction(classId, s.project().appdef().objectClass(classId)->geoType, w.size() == 4 ? w[3] : "");
  } else if (w[1] == "complete") {
    need(w, 3, 3, "construction complete GML|@DATEI");
    // Tested before the geometry word is read, so that a missing start is reported as such and not
    // as trouble with the geometry.
    if (!s.construction()) throw Failure("keine Objektkonstruktion begonnen");
    r.setResult(s.completeConstruction(geometryOf(w[2])));
  } else if (w[1] == "cancel") {
    // Cancelling with nothing begun is an error in the scenario, not a silent no-op.
    if (!s.construction()) throw Failure("keine Objektkonstruktion begonnen");
    s.cancelConstruction();
  } else {
    throw Failure("construction start|complete|cancel erwartet");
  }
}

void kennungCommand(Runner& r, const Words& w, const Command&) {
  need(w, 4, 4, "kennung set KENNUNG NEUE-KENNUNG");
  if (w[1] != "set") throw Failure("kennung set erwartet");
  r.setResult(Session::get().setKennung(r.idOf(w[2]), w[3]) ? -1 : 0);
}

void selectCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 1000, "select KENNUNG...");
  // Adds to the selection one object at a time and clears nothing beforehand; use deselect for a
  // fresh start. If idOf throws on the third word, the first two objects are already selected.
  for (size_t i = 1; i < w.size(); ++i) Session::get().project().select(r.idOf(w[i]));
}

void deselectCommand(Runner&, const Words&, const Command&) { Session::get().project().deselectAll(); }

void activateCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 2, "activate KENNUNG");
  Session::get().project().setActiveObject(r.idOf(w[1]));
}

void objectclassCommand(Runner&, const Words& w, const Command&) {
  need(w, 2, 2, "objectclass KLASSE");
  Session::get().project().setActiveClass(classOf(w[1]));
}

void deleteCommand(Runner& r, const Words& w, const Command&) {
  need(w, 3, 3, "delete object KENNUNG");
  if (w[1] != "object") throw Failure("delete object KENNUNG erwartet (Datensätze: record delete TABELLE)");
  r.setResult(Session::get().deleteObject(r.idOf(w[2])) ? -1 : 0);
}

void pasteCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 1000, "paste KENNUNG...");
  std::vector<int32_t> ids;
  // All identifiers are resolved before the session is called, so a throw here means that nothing
  // has been pasted. The ids keep the order of the words, and an identifier given twice is passed
  // on twice.
  for (size_t i = 1; i < w.size(); ++i) ids.push_back(r.idOf(w[i]));
  Session::get().paste(ids);
}

void repaintCommand(Runner&, const Words&, const Command&) { Session::get().repaint(); }

void mapCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 2, "map DATEI.png");
  try {
    host::writeMapPicture(w[1]);
  } catch (const host::MapPictureError& e) {
    // Only picture errors are turned into a Failure with the command's name in front; other
    // exceptions pass through unchanged.
    throw Failure(std::string("map: ") + e.what());
  }
  r.out() << "  Karte geschrieben: " << w[1] << "\n";
}

}  // namespace

// The usage texts here are separate from those the functions hand to need, so a change of syntax
// has to be made in both places.
void addObjectCommands(CommandTable& t) {
  t.add("object", "object create|build KENNUNG KLASSE GML|@DATEI | object geometry KENNUNG GML|@DATEI", objectCommand);
  t.add("objects", "objects load DATEI", objectsCommand);
  t.add("construction", "construction start KLASSE [KENNUNG] | construction complete GML|@DATEI | construction cancel",
        constructionCommand);
  t.add("kennung", "kennung set KENNUNG NEUE-KENNUNG", kennungCommand);
  t.add("select", "select KENNUNG...", selectCommand);
  t.add("deselect", "deselect", deselectCommand);
  t.add("activate", "activate KENNUNG", activateCommand);
  t.add("objectclass", "objectclass KLASSE", objectclassCommand);
  t.add("delete", "delete object KENNUNG", deleteCommand);
  t.add("paste", "paste KENNUNG...", pasteCommand);
  t.add("repaint", "repaint", repaintCommand);
  t.add("map", "map DATEI.png", mapCommand);
}

}  // namespace kx::scenario
