// libkxAPI32: the kx* functions over the session's project.
#include "foundation/hostapi/kxapi.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "foundation/hostapi/export.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/shared_state.h"
#include "foundation/platform/text.h"
#include "host/api/exchange.h"
#include "host/api/session.h"

using kx::host::Session;

namespace {

// Success is -1, not 1, so callers should test for non-zero rather than compare with 1.
constexpr KxBool kOk = -1;
constexpr KxBool kFail = 0;

// A null pointer becomes an empty text, so the functions below need no null check of their own for
// names and values.
std::string in(const char* text) { return text ? kx::cp::fromAnsi(text) : std::string(); }

// Fails only for a null buffer or a negative capacity. True does not say that the whole text
// fitted; kxGetSimpleQueryResult, which must know, compares the lengths itself.
bool out(char* buffer, int32_t capacity, const std::string& text) {
  if (!buffer || capacity < 0) return false;
  kx::copyToAnsiBuffer(buffer, capacity, text);
  return true;
}

// Runs a host function: no exception crosses the boundary.
template <class Fn>
auto guarded(auto failure, Fn&& fn) noexcept -> decltype(failure) {
  // The failure value also fixes the return type, which is why callers write int32_t{0} or 0.0
  // instead of a bare 0.
  return kx::silentGuard(failure, std::forward<Fn>(fn));
}

KxBool result(bool ok) { return ok ? kOk : kFail; }

// Called inside the guarded lambdas, so that an exception while fetching the session is caught as
// well.
kx::host::Project& project() { return Session::get().project(); }

}  // namespace

extern "C" {

// ---- Paths ----
KxBool kxGetProjectDir(char* buffer, int32_t capacity) {
  return guarded(kFail, [&] { return result(out(buffer, capacity, project().projectDir())); });
}
KxBool kxGetVerfahrenDir(char* buffer, int32_t capacity) {
  return guarded(kFail, [&] { return result(out(buffer, capacity, Session::get().verfahrenDir())); });
}
KxBool kxGetProjectDB(char* buffer, int32_t capacity) {
  return guarded(kFail, [&] { return result(out(buffer, capacity, project().projectDbPath())); });
}
KxBool kxGetVerfahrenDB(char* buffer, int32_t capacity) {
  return guarded(kFail, [&] { return result(out(buffer, capacity, project().verfahrenDbPath())); });
}

// ---- Attribute records ----
KxBool kxGetValueByName(const char* table, const char* attribute, char* buffer, int32_t capacity) {
  // Reads from the table's current record, the one the kxTable cursor functions move. An unknown
  // table surfaces as an exception, which the guard turns into failure.
  return guarded(kFail, [&] {
    auto& p = project();
    const auto& t = p.table(in(table));
    auto v = p.value(t, p.currentRecord(t), in(attribute));
    return result(v && out(buffer, capacity, *v));
  });
}

KxBool kxGetValueByNameEX(const char* table, const char* attribute, TKXValueData* value) {
  if (!value) return kFail;
  // Cleared before the lookup, so that after a failure the caller finds -1 and empty texts instead
  // of old contents.
  value->AtomId = -1;
  value->ShortText[0] = 0;
  value->LongText[0] = 0;
  return guarded(kFail, [&] {
    auto& p = project();
    const auto& t = p.table(in(table));
    auto code = p.codedValue(t, p.currentRecord(t), in(attribute));
    if (!code) return kFail;
    value->AtomId = code->atomId;
    // The count given is one less than the array, which leaves a byte for the terminating zero.
    kx::copyToAnsiBuffer(value->ShortText, sizeof value->ShortText - 1, code->shortText);
    kx::copyToAnsiBuffer(value->LongText, sizeof value->LongText - 1, code->longText);
    return kOk;
  });
}

// Writes to the current record, so the cursor must stand on the right one first. A null value is
// written as an empty text.
KxBool kxSetValueByName(const char* table, const char* attribute, const char* value) {
  return guarded(kFail, [&] {
    auto& p = project();
    const auto& t = p.table(in(table));
    return result(p.setValue(t, p.currentRecord(t), in(attribute), in(value)));
  });
}

// Finds the record through the object, not through currentRecord, so the result does not depend on
// where the table's cursor stands.
KxBool kxGetValueByKARTIXID(int32_t id, const char* table, const char* attribute, char* buffer, int32_t capacity) {
  return guarded(kFail, [&] {
    auto& p = project();
    const auto& t = p.table(in(table));
    auto v = p.value(t, p.recordOfObject(id, t), in(attribute));
    return result(v && out(buffer, capacity, *v));
  });
}

// Addresses the record by its key alone; neither cursor nor object plays a part.
KxBool kxGetValueByPKEY(int32_t pkey, const char* table, const char* attribute, char* buffer, int32_t capacity) {
  return guarded(kFail, [&] {
    auto& p = project();
    auto v = p.value(p.table(in(table)), pkey, in(attribute));
    return result(v && out(buffer, capacity, *v));
  });
}

KxBool kxSetValueByPKEY(int32_t pkey, const char* table, const char* attribute, const char* value) {
  return guarded(kFail, [&] {
    auto& p = project();
    const auto& t = p.table(in(table));
    const std::string name = in(attribute);
    // FKEY moves the record to another parent record of the same object.
    if (kx::host::equalsNoCase(name, "FKEY")) {
      // A value that is not a number fails here, before anything is changed.
      auto parentKey = kx::platform::parseInt32(in(value));
      return result(parentKey && p.setParent(t, pkey, *parentKey));
    }
    return result(p.setValue(t, pkey, name, in(value)));
  });
}

// 0 stands for failure, so callers must check it before using the result as a record key.
int32_t kxAppendRecord(const char* table) {
  return guarded(int32_t{0}, [&] {
    auto& p = project();
    return static_cast<int32_t>(p.appendRecord(p.table(in(table))));
  });
}

// Posting and deleting go through the session, unlike the value functions, which work on the
// project directly.
KxBool kxPostRecord(const char* table) {
  return guarded(kFail, [&] { return result(Session::get().postRecord(in(table))); });
}

KxBool kxDeleteRecord(const char* table, int32_t pkey) {
  return guarded(kFail, [&] { return result(Session::get().deleteRecord(in(table), pkey)); });
}

// The four cursor functions differ only in the project method they call. They report success
// whenever that call does not throw, so the result says nothing about reaching the end; a walk is
// kxTableFirst, then reading and kxTableNext for as long as kxTableEOF returns 0.
#define KX_CURSOR_FN(fnName, op)                       \
  KxBool fnName(const char* table) {                   \
    return guarded(kFail, [&] {                        \
      auto& p = project();                             \
      p.op(p.table(in(table)));                        \
      return kOk;                                      \
    });                                                \
  }
KX_CURSOR_FN(kxTableFirst, first)
KX_CURSOR_FN(kxTableNext, next)
KX_CURSOR_FN(kxTableLast, last)
KX_CURSOR_FN(kxTableRefresh, refresh)
#undef KX_CURSOR_FN

KxBool kxTableEOF(const char* table) {
  // An unknown table has no records to walk: at its end at once.
  return guarded(kOk, [&] {
    auto& p = project();
    return result(p.eof(p.table(in(table))));
  });
}

// Only tells whether the table is known; no state changes here or in kxEnableControls.
KxBool kxDisableControls(const char* table) {
  return guarded(kFail, [&] { return result(project().appdef().table(in(table)) != nullptr); });
}
KxBool kxEnableControls(const char* table) {
  return guarded(kFail, [&] { return result(project().appdef().table(in(table)) != nullptr); });
}

// Fails when the class has no master table as well as when the buffer is unusable.
KxBool kxGetMasterTable(int32_t classId, char* buffer, int32_t capacity) {
  return guarded(kFail, [&] {
    const auto* t = project().appdef().masterTable(classId);
    return result(t && out(buffer, capacity, t->name));
  });
}

KxBool kxGetSimpleQueryResult(const char* statement, char* buffer, int32_t capacity) {
  return guarded(kFail, [&] {
    const std::string text = project().query(in(statement));
    // Measured in ANSI bytes, as that is what gets copied: an umlaut takes one byte there but two
    // in UTF-8. A text of exactly capacity bytes passes. A negative capacity becomes a huge number
    // in the cast and gets past this test, but out() then refuses it.
    if (kx::cp::ansi(text).size() > static_cast<size_t>(capacity)) return kFail;  // never a cut row
    return result(out(buffer, capacity, text));
  });
}

KxBool kxEnsureData(int32_t id) {
  return guarded(kFail, [&] {
    auto& p = project();
    // Checked first, so that no record is made for an id without an object.
    if (!p.exists(id)) return kFail;
    p.ensureMasterRecord(id);
    return kOk;
  });
}

// ---- Objects ----
int32_t kxGetActiveGeoObject() {
  return guarded(int32_t{0}, [&] { return project().activeObject(); });
}

KxBool kxSetActiveObject(int32_t id) {
  return guarded(kFail, [&] {
    auto& p = project();
    p.setActiveObject(id);
    // The setter's outcome is learned by reading the active object back. Id 0 is passed on to the
    // project too, but is reported as failure.
    return result(p.activeObject() == id && id > 0);
  });
}

int32_t kxGetNrOfSelectedGeoObjects() {
  return guarded(int32_t{0}, [&] { return static_cast<int32_t>(project().selection().size()); });
}

KxBool kxAddToSelection(int32_t id) {
  return guarded(kFail, [&] {
    auto& p = project();
    if (!p.exists(id)) return kFail;
    p.select(id);
    return kOk;
  });
}

KxBool kxDeselectAll() {
  return guarded(kFail, [&] {
    project().deselectAll();
    return kOk;
  });
}

// Id is the input, the other fields are filled in. An unknown id leaves them untouched.
KxBool kxGetObjectData(TKXObjectData* data) {
  if (!data) return kFail;
  return guarded(kFail, [&] {
    auto o = project().objectData(data->Id);
    if (!o) return kFail;
    data->Typ = static_cast<uint8_t>(o->drawType);
    data->Klasse = o->classId;
    // The structure carries no buffer size, so the caller must provide room for the length the
    // host uses, 128 or 30, and the terminating zero. A null Kennung skips the text and still
    // yields type and class.
    if (data->Kennung) kx::copyToAnsiBuffer(data->Kennung, kx::host::kennungCopyLength(Session::get()), o->kennung);
    return kOk;
  });
}

// An unknown id and an internal failure both give -1, whereas kxGetObjectClass below reports
// failure as 0.
int32_t kxGetClassOf(int32_t id) {
  return guarded(int32_t{-1}, [&] {
    auto o = project().objectData(id);
    return o ? o->classId : -1;
  });
}

int32_t kxGetObjectClass() {
  return guarded(int32_t{0}, [&] { return project().activeClass(); });
}

KxBool kxSetObjectClass(int32_t classId) {
  return guarded(kFail, [&] {
    auto& p = project();
    // Checked before the change, so an unknown class leaves the active one as it was.
    if (!p.appdef().objectClass(classId)) return kFail;
    p.setActiveClass(classId);
    return kOk;
  });
}

// ClassId is the input. Either name pointer may be null to leave that name out; a buffer that is
// given must hold kClassNameCapacity bytes.
KxBool kxGetObjectClassData(TObjectClassData* data) {
  if (!data) return kFail;
  return guarded(kFail, [&] {
    const auto* c = project().appdef().objectClass(data->ClassId);
    if (!c) return kFail;
    if (data->ShortName) kx::copyToAnsiBuffer(data->ShortName, kClassNameCapacity - 1, c->shortName);
    if (data->LongName) kx::copyToAnsiBuffer(data->LongName, kClassNameCapacity - 1, c->longName);
    return kOk;
  });
}

// The same value kxGetObjectData puts into Typ, but with -1 for an unknown id.
int32_t kxGetGeoTypeOf(int32_t id) {
  return guarded(int32_t{-1}, [&] {
    auto o = project().objectData(id);
    return o ? o->drawType : -1;
  });
}

int32_t kxGetIDFromKennung(const char* kennung) {
  return guarded(int32_t{0}, [&] { return project().idOfKennung(in(kennung)); });
}

KxBool kxKennungExists(const char* kennung) {
  return guarded(kFail, [&] { return result(project().idOfKennung(in(kennung)) > 0); });
}

KxBool kxSetKennung(int32_t id, const char* kennung) {
  return guarded(kFail, [&] { return result(Session::get().setKennung(id, in(kennung))); });
}

KxBool kxDeleteObject(int32_t id) {
  return guarded(kFail, [&] { return result(Session::get().deleteObject(id)); });
}

// Tests every other object against the reference one and stores the ids of the hits in project
// order. Mode 1 takes intersecting objects, any other mode overlapping ones. Returns the number
// stored, or -1 for bad arguments or an unknown reference; the two unnamed parameters have no
// effect.
int32_t kxQueryGeoObjects(int32_t referenceId, int32_t, int32_t, int32_t mode, TKXClassFilter* filter,
                          TKXQueryResult* found) {
  // A null Ids is accepted with capacity 0; the result is then 0.
  if (!found || found->Capacity < 0 || (found->Capacity > 0 && !found->Ids)) return -1;
  return guarded(int32_t{-1}, [&] {
    auto& p = project();
    auto ref = p.object(referenceId);
    if (!ref) return int32_t{-1};
    int32_t n = 0;
    for (int32_t id : p.objectIds()) {
      if (id == referenceId) continue;
      auto o = p.object(id);
      // No filter, or one with Count 0, lets all classes through. A positive Count with null
      // ClassIds matches none.
      if (filter && filter->Count > 0) {
        bool wanted = false;
        for (int32_t i = 0; i < filter->Count && filter->ClassIds; ++i) wanted |= filter->ClassIds[i] == o->classId;
        if (!wanted) continue;
      }
      const bool hit = mode == 1 ? ref->geometry.intersects(o->geometry) : ref->geometry.overlaps(o->geometry);
      if (!hit) continue;
      // With capacity 2 and three hits the result is 2, so a result equal to the capacity may mean
      // that more objects match.
      if (n >= found->Capacity) break;  // the caller's capacity is never exceeded
      found->Ids[n++] = id;
    }
    return n;
  });
}

KxBool kxIterateObjects(uint8_t all, const char* library, const char* exportName) {
  return guarded(kFail, [&] { return result(Session::get().iterateObjects(all != 0, in(library), in(exportName))); });
}

// ---- Geometry ----
double kxGetObjectRWert(int32_t id) {
  // An unknown object gives 0.0, which cannot be told from a real coordinate of 0; the same holds
  // for the two functions below.
  return guarded(0.0, [&] {
    auto o = project().object(id);
    return o ? o->geometry.centre().x : 0.0;
  });
}
double kxGetObjectHWert(int32_t id) {
  return guarded(0.0, [&] {
    auto o = project().object(id);
    return o ? o->geometry.centre().y : 0.0;
  });
}
double kxGetObjectArea(int32_t id) {
  return guarded(0.0, [&] {
    auto o = project().object(id);
    return o ? o->geometry.area() : 0.0;
  });
}

KxBool kxGetObjectGML(int32_t id, char* buffer, int32_t size) {
  return guarded(kFail, [&] {
    auto o = project().object(id);
    if (!o || !buffer || size <= 0) return kFail;
    // A text longer than the buffer is cut, as KARTIX cuts it: the caller
    // gets the first size - 1 bytes and a terminating zero.
    const std::string text = kx::cp::ansi(o->geometry.gmlDocument());
    // Size is at least 1 here, so the subtraction cannot wrap. With size 10 and a text of 25
    // bytes, 9 are copied and the zero goes to index 9; the call still succeeds.
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return kOk;
  });
}

KxBool kxGetCursorCoordinates(double* easting, double* northing) {
  if (!easting || !northing) return kFail;
  return guarded(kFail, [&] {
    auto& s = Session::get();
    // Three sources in turn: the cursor, the centre of the active object, the centre of the
    // project's first object.
    std::optional<kx::host::Coord> at = s.cursorPosition;
    if (!at) {
      auto o = s.project().object(s.project().activeObject());
      if (!o) {
        auto ids = s.project().objectIds();
        if (!ids.empty()) o = s.project().object(ids.front());
      }
      if (o) at = o->geometry.centre();
    }
    // Reached without a position only when there is no cursor and no object; both outputs then
    // stay untouched.
    if (!at) return kFail;
    *easting = at->x;
    *northing = at->y;
    return kOk;
  });
}

KxBool kxCreateObjectStart(int32_t classId, int32_t geoType, const char* kennung) {
  return guarded(kFail, [&] {
    auto& s = Session::get();
    // An unknown class is refused before the session enters a construction.
    if (!s.project().appdef().objectClass(classId)) return kFail;
    s.startConstruction(classId, geoType, in(kennung));
    return kOk;
  });
}

KxBool kxCreateObjectFinish() {
  return guarded(kFail, [&] {
    auto& s = Session::get();
    // A construction still open at this point is cancelled; without one the call succeeds all the
    // same.
    if (s.construction()) s.cancelConstruction();
    return kOk;
  });
}

int32_t kxCreateObjectGML(const char* kennung, const char* gml, int32_t classId) {
  return guarded(int32_t{-1}, [&] {
    // The GML is parsed first, so a text the parser throws on gives -1 before the session is asked
    // to create anything.
    auto g = kx::host::Geometry::fromGml(in(gml));
    return Session::get().createObject(in(kennung), classId, g);
  });
}

// ---- Exchange ----
KxBool kxImportGeodaten(const char* path, int32_t format, int32_t) {
  // Format 10 is the only one handled; others fail before the path is looked at.
  if (format != 10) return kFail;
  return guarded(kFail, [&] { return result(kx::host::importShapes(Session::get(), in(path))); });
}

KxBool kxExportGeodaten(const char* path, int32_t format, int32_t, int32_t) {
  if (format != 10) return kFail;
  return guarded(kFail, [&] { return result(kx::host::exportShapes(Session::get(), in(path))); });
}

KxBool kxImportDataXML(const char* path, int16_t) {
  return guarded(kFail, [&] { return result(kx::host::importDataXml(Session::get(), in(path))); });
}

KxBool kxExportDataXML(const char* path, int32_t, int16_t) {
  // The empty braces stand for the default texts, "True" and "False".
  return guarded(kFail, [&] { return result(kx::host::exportDataXml(Session::get(), in(path), {})); });
}

KxBool kxExportDataXMLEx(const void* path, int32_t, int16_t, const void* trueText, const void* falseText) {
  return guarded(kFail, [&] {
    // The pointers are untyped because their encoding hangs on the configured version: 50, the
    // default, still means ANSI, 51 means UTF-16.
    const auto enc = kx::host::kartixVersion(Session::get()) > 50 ? kx::ArgText::Utf16 : kx::ArgText::Ansi;
    // A null pointer takes the fallback, so either text may be left out; a null path becomes an
    // empty one.
    auto text = [&](const void* p, const char* fallback) {
      return p ? kx::argText(reinterpret_cast<kx::KxArg>(p), enc) : std::string(fallback);
    };
    kx::host::BoolTexts texts{text(trueText, "True"), text(falseText, "False")};
    return result(kx::host::exportDataXml(Session::get(), text(path, ""), texts));
  });
}

// ---- Display ----
KxBool kxRedraw() {
  return guarded(kFail, [&] {
    auto& s = Session::get();
    // Between kxBeginUpdate and kxEndUpdate a redraw is only noted, so a batch of changes does not
    // repaint for each call.
    if (s.updateDepth() > 0) {
      s.noteRedraw();
      return kOk;
    }
    s.repaint();
    return kOk;
  });
}
// Raises the depth kxRedraw looks at, so each call needs its kxEndUpdate; otherwise later redraws
// are only noted.
KxBool kxBeginUpdate() {
  Session::get().beginUpdate();
  return kOk;
}
KxBool kxEndUpdate() {
  Session::get().endUpdate();
  return kOk;
}
KxBool kxActivateData() {
  // Only records which view is active; nothing is repainted here.
  Session::get().activeView = "data";
  return kOk;
}
KxBool kxActivateMap() {
  Session::get().activeView = "map";
  return kOk;
}

// Uses just the Id of the structure and fills in nothing. It sets the object the data view shows,
// without calling the setters for the active object or the selection.
KxBool kxSynchronize(TKXObjectData* data) {
  if (!data) return kFail;
  return guarded(kFail, [&] {
    auto& p = project();
    if (!p.exists(data->Id)) return kFail;
    p.setDataObject(data->Id);
    return kOk;
  });
}

// ---- Extension ----
void* kxExtUiBackend() { return Session::get().uiBackend(); }

// The state every module of the process shares (foundation/platform/shared_state.h):
// this library's. Looked up by name; not one of the kx* functions.
KX_HOST_API kx::platform::SharedState* KxHostSharedState() { return &kx::platform::moduleSharedState(); }

}  // extern "C"
