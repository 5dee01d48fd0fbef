#pragma once
// kxAPI32: the functions of the host that plug-ins call back.
//
// Conventions: standard call on 32-bit Windows; texts are zero-terminated
// 8-bit strings in Windows-1252; booleans are 16 bits, nonzero for success;
// text results go into the caller's buffer of the given capacity (the number
// of characters the buffer may take before its terminating zero); reals are
// double. On Linux the substitute host's libkxAPI32 provides these.
#include <cstdint>

#include "foundation/hostapi/records.h"

#if defined(_WIN32) && !defined(_WIN64)
#define KX_CALL __stdcall
#else
#define KX_CALL
#endif

#if defined(_WIN32)
#if defined(KX_BUILDING_HOST)
#define KX_HOST_API  // kxAPI32.dll exports what its .def file lists, undecorated
#else
#define KX_HOST_API __declspec(dllimport)
#endif
#else
#define KX_HOST_API __attribute__((visibility("default")))
#endif

using KxBool = int16_t;

// Host commands reported to AfterKARTIXCommand.
constexpr int32_t KX_CMD_BUILDOBJECT = 1058;
constexpr int32_t KX_BO_CANCEL = 7;

// Buffer capacities the plug-ins use.
constexpr int32_t kxPathCapacity = 255;
constexpr int32_t kxTextCapacity = 4095;
constexpr int32_t kxNumberCapacity = 1023;

extern "C" {

// ---- Paths (directories without guaranteed trailing separator) ----
KX_HOST_API KxBool KX_CALL kxGetProjectDir(char* buffer, int32_t capacity);
KX_HOST_API KxBool KX_CALL kxGetVerfahrenDir(char* buffer, int32_t capacity);
KX_HOST_API KxBool KX_CALL kxGetProjectDB(char* buffer, int32_t capacity);
KX_HOST_API KxBool KX_CALL kxGetVerfahrenDB(char* buffer, int32_t capacity);

// ---- Attribute records ----
// The current record of a table belongs to the active object (or to the
// object last synchronised); tables and attributes by the host's names.
KX_HOST_API KxBool KX_CALL kxGetValueByName(const char* table, const char* attribute,
                                            char* buffer, int32_t capacity);
KX_HOST_API KxBool KX_CALL kxGetValueByNameEX(const char* table, const char* attribute,
                                              TKXValueData* value);
KX_HOST_API KxBool KX_CALL kxSetValueByName(const char* table, const char* attribute,
                                            const char* value);
// One field of the object's record in the table (its first record).
KX_HOST_API KxBool KX_CALL kxGetValueByKARTIXID(int32_t id, const char* table,
                                                const char* attribute, char* buffer,
                                                int32_t capacity);
// One field of the record with that primary key, whatever the active object.
KX_HOST_API KxBool KX_CALL kxGetValueByPKEY(int32_t pkey, const char* table,
                                            const char* attribute, char* buffer,
                                            int32_t capacity);
KX_HOST_API KxBool KX_CALL kxSetValueByPKEY(int32_t pkey, const char* table,
                                            const char* attribute, const char* value);
// Appends a record for the active object, linked to the current record of the
// parent table; it becomes the current record. Returns its PKEY, or <= 0.
KX_HOST_API int32_t KX_CALL kxAppendRecord(const char* table);
KX_HOST_API KxBool KX_CALL kxPostRecord(const char* table);
KX_HOST_API KxBool KX_CALL kxDeleteRecord(const char* table, int32_t pkey);
KX_HOST_API KxBool KX_CALL kxTableFirst(const char* table);
KX_HOST_API KxBool KX_CALL kxTableNext(const char* table);
KX_HOST_API KxBool KX_CALL kxTableLast(const char* table);
KX_HOST_API KxBool KX_CALL kxTableEOF(const char* table);
KX_HOST_API KxBool KX_CALL kxTableRefresh(const char* table);
KX_HOST_API KxBool KX_CALL kxDisableControls(const char* table);
KX_HOST_API KxBool KX_CALL kxEnableControls(const char* table);
KX_HOST_API KxBool KX_CALL kxGetMasterTable(int32_t classId, char* buffer, int32_t capacity);
// Runs a query on the project database; rows as text separated by CR LF,
// columns by tabs.
KX_HOST_API KxBool KX_CALL kxGetSimpleQueryResult(const char* statement, char* buffer,
                                                  int32_t capacity);
// Loads an object's records (makes sure it has its master record).
KX_HOST_API KxBool KX_CALL kxEnsureData(int32_t id);

// ---- Objects ----
KX_HOST_API int32_t KX_CALL kxGetActiveGeoObject();  // <= 0: none
KX_HOST_API KxBool KX_CALL kxSetActiveObject(int32_t id);
KX_HOST_API int32_t KX_CALL kxGetNrOfSelectedGeoObjects();
KX_HOST_API KxBool KX_CALL kxAddToSelection(int32_t id);
KX_HOST_API KxBool KX_CALL kxDeselectAll();
// The caller sets Id and points Kennung at a buffer (129 bytes; 31 in the
// classic edition); the host fills Typ, Klasse and the identifier.
KX_HOST_API KxBool KX_CALL kxGetObjectData(TKXObjectData* data);
KX_HOST_API int32_t KX_CALL kxGetClassOf(int32_t id);
// Object class active in the host's user interface (the current construction class).
KX_HOST_API int32_t KX_CALL kxGetObjectClass();
KX_HOST_API KxBool KX_CALL kxSetObjectClass(int32_t classId);
// The caller sets ClassId and ClassType and points the names at buffers of
// kClassNameCapacity bytes.
KX_HOST_API KxBool KX_CALL kxGetObjectClassData(TObjectClassData* data);
KX_HOST_API int32_t KX_CALL kxGetGeoTypeOf(int32_t id);
KX_HOST_API int32_t KX_CALL kxGetIDFromKennung(const char* kennung);  // <= 0: none
KX_HOST_API KxBool KX_CALL kxKennungExists(const char* kennung);
KX_HOST_API KxBool KX_CALL kxSetKennung(int32_t id, const char* kennung);
KX_HOST_API KxBool KX_CALL kxDeleteObject(int32_t id);
// Spatial query: the objects of the filtered classes whose geometry
// intersects (mode 1) or whose area overlaps (mode 0) the reference object.
// Returns the number of ids found, negative on failure.
KX_HOST_API int32_t KX_CALL kxQueryGeoObjects(int32_t referenceId, int32_t option1,
                                              int32_t option2, int32_t mode,
                                              TKXClassFilter* filter, TKXQueryResult* result);
// Calls the export of the named plug-in library once per object (selected:
// all = 0; every object: all = 1) with a TKXObjectData as first argument.
KX_HOST_API KxBool KX_CALL kxIterateObjects(uint8_t all, const char* library,
                                            const char* exportName);

// ---- Geometry ----
KX_HOST_API double KX_CALL kxGetObjectRWert(int32_t id);
KX_HOST_API double KX_CALL kxGetObjectHWert(int32_t id);
KX_HOST_API double KX_CALL kxGetObjectArea(int32_t id);
KX_HOST_API KxBool KX_CALL kxGetObjectGML(int32_t id, char* buffer, int32_t size);
KX_HOST_API KxBool KX_CALL kxGetCursorCoordinates(double* easting, double* northing);
// Starts an interactive construction that the user completes or cancels.
KX_HOST_API KxBool KX_CALL kxCreateObjectStart(int32_t classId, int32_t geoType,
                                               const char* kennung);
KX_HOST_API KxBool KX_CALL kxCreateObjectFinish();
// Creates an object from a feature collection; returns the new id, < 1 on failure.
KX_HOST_API int32_t KX_CALL kxCreateObjectGML(const char* kennung, const char* gml,
                                              int32_t classId);

// ---- Exchange ----
KX_HOST_API KxBool KX_CALL kxImportGeodaten(const char* path, int32_t format, int32_t flag);
KX_HOST_API KxBool KX_CALL kxExportGeodaten(const char* path, int32_t format, int32_t option1,
                                            int32_t option2);
KX_HOST_API KxBool KX_CALL kxImportDataXML(const char* path, int16_t flag);
KX_HOST_API KxBool KX_CALL kxExportDataXML(const char* path, int32_t option, int16_t flag);
// Texts are UTF-16 for a host above version 50 (applicat.ini Config/KartixVersion),
// 8-bit otherwise.
KX_HOST_API KxBool KX_CALL kxExportDataXMLEx(const void* path, int32_t option, int16_t flag,
                                             const void* trueText, const void* falseText);

// ---- Display ----
KX_HOST_API KxBool KX_CALL kxRedraw();
KX_HOST_API KxBool KX_CALL kxBeginUpdate();
KX_HOST_API KxBool KX_CALL kxEndUpdate();
KX_HOST_API KxBool KX_CALL kxActivateData();
KX_HOST_API KxBool KX_CALL kxActivateMap();
KX_HOST_API KxBool KX_CALL kxSynchronize(TKXObjectData* data);

// ---- Extension of the substitute host (absent in KARTIX) ----
// The UI backend (kx::ui::Backend*) the plug-ins show their dialogs through.
KX_HOST_API void* KX_CALL kxExtUiBackend();

}  // extern "C"
