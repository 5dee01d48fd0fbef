/*
 * Lets the user edit one photo of an object: a stored row or defaults fill the controls, a JPEG
 * can be chosen and a position captured on the map, and OK saves the result. InitControls sets
 * PictureState, OrgFotoID and the key of the link row, and the later handlers decide by these
 * whether and where to save. A capture runs through the shared module state: the button starts a
 * temporary point, and a timer waits for the end and takes over its coordinates. Saving checks
 * first, then copies the picture, writes the row and links it to the object, so a late failure can
 * take back a new file and a new row.
 */
#include "editledger/photos/frm_edit_foto.h"

#include <cmath>
#include <filesystem>

#include "editledger/photos/photo_editing.h"
#include "editledger/transactions/edition.h"
#include "editledger/transactions/module_state.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"
#include "foundation/platform/text.h"

namespace kx::editledger {
namespace {

using ui::Control;
using ui::ControlKind;

constexpr const char* cSettingsSection = "VL2Transaktionen";
constexpr const char* cSettingOriginalFotos = "OriginalFotos";
constexpr int32_t cGeoTypePoint = 6;

constexpr const char* cMsgIncomplete = "Die Eingabedaten sind nicht vollständig!";
constexpr const char* cMsgOwnerChanged = "Das aktive Objekt hat gewechselt!";
constexpr const char* cMsgInsideProject = "Es können nur Fotos eingestellt werden, die sich außerhalb des Projekts befinden!";
constexpr const char* cMsgNotInteger = "Rechtswert und Hochwert müssen ganze Zahlen sein!";
constexpr const char* cMsgCopyFailed = "Das Foto konnte nicht in den Fotoordner des Projekts kopiert werden!";
constexpr const char* cMsgOwnerNotActivated = "Das bearbeitete Objekt konnte nicht aktiviert werden!";

// One compass choice: the control name, its label and the angle in degrees clockwise from north.
struct Direction {
  const char* name;
  const char* caption;
  int tag;
};
// Constructor, reading, setting and enabling of the radio buttons all walk this table, so a
// changed name or angle takes effect in all of them together.
constexpr Direction kDirections[] = {{"rbN", "N", 0},     {"rbNE", "NE", 45},  {"rbE", "E", 90},
                                     {"rbSE", "SE", 135}, {"rbS", "S", 180},   {"rbSW", "SW", 225},
                                     {"rbW", "W", 270},   {"rbNW", "NW", 315}};

// Characters, not bytes.
size_t characterCount(const std::string& utf8) { return cp::toCodePoints(utf8).size(); }

// Whether the text survives the way to the back office (Windows-1252).
bool fitsWindows1252(const std::string& utf8) {
  // Converts there and back and compares: a character that is lost or replaced on the way makes
  // the texts differ. Invalid UTF-8 is refused before the conversion.
  return cp::isValidUtf8(utf8) && cp::toUtf8(cp::fromUtf8(utf8)) == utf8;
}

// Parses into 64 bits and checks the range before narrowing, so 3000000000 gives no value instead
// of wrapping to a negative number. Blanks around the number are accepted.
std::optional<int32_t> wholeNumber(const std::string& text) {
  const std::optional<int64_t> v = platform::parseInteger(platform::trimText(text));
  if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// Stores the folder that FormCreate reads back. BtnOKClick calls this only after its checks, so a
// cancelled edit does not change the remembered folder.
void writeStartDir(const std::string& dir) {
  WriteStringToRegistry(thisEdition().registryKey, cSettingsSection, cSettingOriginalFotos, dir);
}

}  // namespace

// One coordinate chooses a single power of ten, and both are scaled by it, so the pair keeps its
// proportions. By northing, 35000.5 / 54000.12 falls below 59999 and is multiplied by 100, giving
// 3500050 / 5400012. A northing of 540000000 falls below 599999999, so both values are divided by
// 100. A chooser beyond the last bound leaves the factor at 1.
TCapturedPosition ScaleCapturedPosition(double rechtswert, double hochwert, bool byEasting) {
  struct Range {
    double below;
    double factor;  // > 0: times, < 0: divided by
  };
  // Bounds are exclusive and ascending, and the first one above the chooser wins, so the rows must
  // stay in this order.
  static constexpr Range kByNorthing[] = {{59999, 100},        {599999, 10},         {5999999, 1},
                                          {59999999, -10},     {599999999, -100},    {5999999999, -1000}};
  // The same six steps for a choice by easting: 350000.5 lies below 399999 and becomes 3500005.
  static constexpr Range kByEasting[] = {{39999, 100},        {399999, 10},         {3999999, 1},
                                         {39999999, -10},     {399999999, -100},    {3999999999, -1000}};
  const double chooser = byEasting ? rechtswert : hochwert;
  double factor = 1;
  bool divide = false;
  // Both tables need the same number of rows: only then does the conditional yield an array that
  // the loop can walk.
  for (const Range& r : byEasting ? kByEasting : kByNorthing)
    if (chooser < r.below) {
      divide = r.factor < 0;
      factor = std::fabs(r.factor);
      break;
    }
  // Rounds before the cast, which alone would cut off the fraction: 3500000.7 becomes 3500001.
  const auto scaled = [&](double v) {
    const double s = divide ? v / factor : v * factor;
    return static_cast<int64_t>(std::nearbyint(s));  // the default rounding: halves to even
  };
  return {scaled(rechtswert), scaled(hochwert)};
}

// Asks the file system first, so different spellings of an existing folder still match. An empty
// path matches nothing, not even another empty one.
bool SameDirectory(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  const bool same = std::filesystem::equivalent(platform::fsPath(a), platform::fsPath(b), ec);
  if (!ec) return same;
  // One of them does not exist: the same directory only when both name it alike.
  std::error_code ea;
  std::error_code eb;
  const auto ca = std::filesystem::weakly_canonical(platform::fsPath(a), ea);
  const auto cb = std::filesystem::weakly_canonical(platform::fsPath(b), eb);
  if (ea || eb) return false;
  // Appending an empty component gives both paths a trailing separator, so "fotos" and "fotos/"
  // compare equal.
  return (ca / "").lexically_normal() == (cb / "").lexically_normal();
}

// ---------------------------------------------------------------- the window

TFormEditFoto::TFormEditFoto() : ui::Form("TFormEditFoto", "Objektfoto bearbeiten") {
  stayOnTop = true;
  clientWidth = 680;
  clientHeight = 420;
  // Free inputs for whole numbers, or integer spin boxes.
  const bool spin = thisEdition().coordinateSpinBoxes;
  // Only spin boxes receive limits; CoordinatesInRange later reads minValue and maxValue back from
  // the control, so the limits are set in one place.
  const auto coordinateInput = [&](const char* name, int maxValue) {
    Control& c = add(spin ? ControlKind::SpinEdit : ControlKind::Edit, name);
    if (!spin) return;
    c.minValue = 0;
    c.maxValue = maxValue;
    c.maxLength = cCoordinateDigits;
  };
  add(ControlKind::Label, "lblRWert", "Rechtswert:");
  coordinateInput("seRWert", cMaxRechtswert);
  add(ControlKind::Label, "lblHWert", "Hochwert:");
  coordinateInput("seHWert", cMaxHochwert);
  add(ControlKind::Button, "BtnGetCoordinate", "erfassen").onClick = [this] { BtnGetCoordinateClick(); };
  add(ControlKind::CheckBox, "cbNoCoordinates", "Keine Koordinaten").onClick = [this] { cbNoCoordinatesClick(); };
  add(ControlKind::GroupBox, "gbBlickrichtung", " Blickrichtung ");
  // The tag carries the angle that GetBlickrichtung returns and SetBlickrichtung compares with.
  for (const Direction& d : kDirections) {
    Control& rb = add(ControlKind::RadioButton, d.name, d.caption);
    rb.tag = d.tag;
    rb.group = "gbBlickrichtung";
    rb.parent = "gbBlickrichtung";
  }
  Control& unknown = add(ControlKind::CheckBox, "cbBlickrichtungUnbekannt", "unbekannt");
  unknown.parent = "gbBlickrichtung";
  unknown.onClick = [this] { cbBlickrichtungUnbekanntClick(); };
  add(ControlKind::Label, "lblDate", "Aufnahmedatum:");
  add(ControlKind::DatePicker, "dtpDate");
  add(ControlKind::Label, "lblPicState", "Bildstatus:");
  add(ControlKind::Label, "lblPictureState");
  add(ControlKind::Button, "BtnGetFoto", "Bild auswählen").onClick = [this] { BtnGetFotoClick(); };
  add(ControlKind::Label, "lblKurzname", "Kurzname:");
  add(ControlKind::Edit, "eKurzname").maxLength = cKurznameMaxLength;
  add(ControlKind::Label, "lblFilename", "Dateiname:");
  add(ControlKind::Edit, "editFilename").readOnly = true;
  add(ControlKind::Label, "lblQuelle", "Quelle:");
  add(ControlKind::Edit, "eQuelle").maxLength = cQuelleMaxLength;
  add(ControlKind::Label, "lblBeschreibung", "Beschreibung:");
  add(ControlKind::Memo, "mBeschreibung");
  Control& image = add(ControlKind::Image, "Image1");
  image.bounds = {340, 16, cImageBoxWidth, cImageBoxHeight};
  Control& label7 = add(ControlKind::Label, "Label7", "Kein Bild ausgewählt");
  label7.bold = true;
  add(ControlKind::Button, "BtnOK", "Foto übernehmen").onClick = [this] { BtnOKClick(); };
  add(ControlKind::Button, "btnCancel", "Abbrechen").onClick = [this] { btnCancelClick(); };

  OpenPictureDialog1.filter = "JPEG-Grafikdatei (*.jpg)|*.jpg";
  OpenPictureDialog1.preview = true;
  // The timer only polls for the end of a capture. It stays off until BtnGetCoordinateClick has
  // started one.
  Timer1.interval = 10;
  Timer1.onTimer = [this] { Timer1Timer(); };
  onShow = [this] { FormShow(); };
  onClose = [this] { FormClose(); };
  FormCreate();
}

TFormEditFoto::~TFormEditFoto() { FormDestroy(); }

void TFormEditFoto::FormCreate() {
  StartDir = ReadStringFromRegistry(thisEdition().registryKey, cSettingsSection, cSettingOriginalFotos, "");
  Timer1.setEnabled(false);
  EnsureDmFotoverwaltung();
  // Three names follow a picture: the file name in the stored row, the full path chosen in the
  // dialog, and the file name it has in the photo folder after CopyFoto.
  strPicFilenameFromDB.clear();
  strPicFullNameFromDialog.clear();
  strPicNewFileNameInKX.clear();
  // File names are appended to this directly, so it must end with a separator. When it is empty,
  // CopyFoto refuses to copy.
  strDefaultPicDir = PhotoDirectory();
}

// Requests the data module again, in case the window is shown once more after FormClose has called
// CloseFotoverwaltung.
void TFormEditFoto::FormShow() { EnsureDmFotoverwaltung(); }

void TFormEditFoto::FormClose() {
  // A capture still running when the window goes: its point must not stay.
  TModuleState& s = moduleState();
  if (s.blnTempObjectCreation) {
    // Set before the capture is ended, so the mark already stands while kxCreateObjectFinish runs.
    s.blnTempObjectUnwanted = true;
    kxCreateObjectFinish();
  }
  Timer1.setEnabled(false);
  // Covers a point that was captured but is still there, and makes the owner active again.
  RemoveTempObject();
  CloseFotoverwaltung();
}

void TFormEditFoto::FormDestroy() {
  Timer1.setEnabled(false);
  FreeDmFotoverwaltung();
}

// ---------------------------------------------------------------- filling

void TFormEditFoto::InitControls(int32_t FotoID) {
  strPicNewFileNameInKX.clear();
  strPicFullNameFromDialog.clear();
  strPicFilenameFromDB.clear();
  OpenPictureDialog1.fileName.clear();
  // Remembers which link row is being edited; SaveObjektfoto searches for it by this key instead
  // of relying on the table's position at that time.
  fotoEditing().iFvPKeyFoto = MyGetIntValueByName(cLinkTable, "PKEY");
  std::optional<TFotoRow> row;
  // ID 0 means a new photo. An ID without a row ends in the same branch, with defaults and
  // OrgFotoID 0, so saving then takes a new ID.
  if (FotoID != 0) row = EnsureDmFotoverwaltung().FindFoto(FotoID);
  if (row) {
    control("dtpDate").date = row->Aufnahmedatum.value_or(platform::today());
    control("eKurzname").text = row->Kurzname;
    control("eQuelle").text = row->Quelle;
    control("mBeschreibung").setMemoText(row->Bildbeschreibung);
    const int64_t state = row->IsNew.value_or(0);
    // Any value other than the two known states counts as cFotoFromVelano, which locks the photo
    // against saving.
    PictureState = state == cFotoFromVelano || state == cFotoLocal ? static_cast<int32_t>(state) : cFotoFromVelano;
    SetBlickrichtung(row->Blickrichtung.value_or(-1));
    // A position counts only when both values are present; a single one is shown as no
    // coordinates.
    const bool hasPosition = row->RW && row->HW;
    control("seRWert").text = hasPosition ? std::to_string(*row->RW) : "";
    control("seHWert").text = hasPosition ? std::to_string(*row->HW) : "";
    control("cbNoCoordinates").checked = !hasPosition;
    strPicFilenameFromDB = row->PicFileName;
    // Clears the previous photo's picture before loading. If the stored file is missing or
    // unreadable, the size stays 0 and DatenPlausibel refuses OK until a picture is chosen.
    picture_.reset();
    control("Image1").imageWidth = 0;
    control("Image1").imageHeight = 0;
    const std::optional<std::string> stored = PhotoPath(strDefaultPicDir, strPicFilenameFromDB);
    if (stored && platform::fileExists(*stored)) {
      control("editFilename").text = strPicFilenameFromDB;
      if (!LoadPicture(*stored)) ShowPicture(false);
    } else {
      control("editFilename").text.clear();
      ShowPicture(false);
    }
    OrgFotoID = FotoID;
  } else {
    FillControlsByDefault();
    PictureState = cFotoNew;
    OrgFotoID = 0;
  }
  // A photo from VELANO can be viewed but not saved or given another picture. The click handlers
  // of both buttons test the state again themselves.
  const bool editable = PictureState != cFotoFromVelano;
  control("BtnOK").enabled = editable;
  control("BtnGetFoto").enabled = editable;
  // A capture may have switched the button off for the previous photo.
  control("BtnGetCoordinate").enabled = true;
  // Setting the check box in code does not adjust the input fields here, so the handler is called
  // directly.
  cbNoCoordinatesClick();
  UpdateLblPicState();
}

void TFormEditFoto::FillControlsByDefault() {
  control("seRWert").text.clear();
  control("seHWert").text.clear();
  control("cbNoCoordinates").checked = true;
  // SetBlickrichtung(-1) leaves the radio buttons as they are. The call with 0 comes first so that
  // the previous photo's direction does not reappear when "unbekannt" is unticked.
  SetBlickrichtung(0);
  SetBlickrichtung(-1);
  control("dtpDate").date = platform::today();
  control("eKurzname").text.clear();
  control("eQuelle").text.clear();
  control("editFilename").text.clear();
  control("mBeschreibung").setMemoText("");
  picture_.reset();
  control("Image1").imageWidth = 0;
  control("Image1").imageHeight = 0;
  control("Image1").imagePath.clear();
  ShowPicture(false);
}

// The check box wins over the radio buttons, because one of them can still be checked while greyed
// out. -1 stands for unknown, also when no button is checked.
int32_t TFormEditFoto::GetBlickrichtung() {
  if (control("cbBlickrichtungUnbekannt").checked) return -1;
  for (const Direction& d : kDirections)
    if (control(d.name).checked) return control(d.name).tag;
  return -1;
}

// Negative values mean unknown, and so does a negative result of DirectionOf. In that case the
// radio buttons keep their old choice and are merely disabled.
void TFormEditFoto::SetBlickrichtung(int64_t value) {
  const int32_t direction = value < 0 ? -1 : DirectionOf(value);
  if (direction >= 0) {
    for (const Direction& d : kDirections) control(d.name).checked = d.tag == direction;
    control("cbBlickrichtungUnbekannt").checked = false;
  } else {
    control("cbBlickrichtungUnbekannt").checked = true;
  }
  cbBlickrichtungUnbekanntClick();
}

// A state outside the three known ones is shown as "unbekannt".
void TFormEditFoto::UpdateLblPicState() {
  const char* text = "unbekannt";
  switch (PictureState) {
    case cFotoNew: text = "noch nicht importiert"; break;
    case cFotoFromVelano: text = "aus VELANO importiert"; break;
    case cFotoLocal: text = "lokal importiert"; break;
    default: break;
  }
  control("lblPictureState").caption = text;
}

void TFormEditFoto::cbNoCoordinatesClick() {
  const bool none = control("cbNoCoordinates").checked;
  control("seRWert").enabled = !none;
  control("seHWert").enabled = !none;
}

void TFormEditFoto::cbBlickrichtungUnbekanntClick() {
  const bool unknown = control("cbBlickrichtungUnbekannt").checked;
  for (const Direction& d : kDirections) control(d.name).enabled = !unknown;
}

// ---------------------------------------------------------------- the picture

bool TFormEditFoto::LoadPicture(const std::string& path) {
  // The controls are touched only after the thumbnail has loaded, so an unreadable file leaves the
  // picture shown so far in place.
  std::optional<TThumbnail> thumbnail = LoadThumbnail(path, cImageBoxWidth, cImageBoxHeight);
  if (!thumbnail) return false;
  Control& image = control("Image1");
  image.imageWidth = thumbnail->pictureWidth;
  image.imageHeight = thumbnail->pictureHeight;
  image.imagePath = path;
  picture_ = std::move(thumbnail);
  ShowPicture(true);
  return true;
}

// Picture and notice take turns. The visibility is more than display: DatenPlausibel accepts a
// picture only while it is visible.
void TFormEditFoto::ShowPicture(bool shown) {
  control("Image1").visible = shown;
  control("Label7").visible = !shown;
}

// StartDir and the chosen path change only at the very end, so a cancelled dialog or a refused
// file keeps the earlier choice.
void TFormEditFoto::BtnGetFotoClick() {
  if (PictureState == cFotoFromVelano) return;
  OpenPictureDialog1.initialDir = StartDir;
  OpenPictureDialog1.fileName.clear();
  // The dialog must not hide behind the window.
  stayOnTop = false;
  const bool chosen = ui::backend().openFile(OpenPictureDialog1);
  stayOnTop = true;
  if (!chosen || OpenPictureDialog1.fileName.empty()) return;
  const std::string path = OpenPictureDialog1.fileName;
  const std::string folder = platform::directoryPart(path);
  if (SameDirectory(folder, strDefaultPicDir)) {
    ui::showWarning(cMsgInsideProject);
    return;
  }
  if (!LoadPicture(path)) {
    ui::showWarning("Die Datei " + path + " ist kein lesbares JPEG-Bild.");
    return;
  }
  StartDir = folder;
  strPicFullNameFromDialog = path;
}

// ---------------------------------------------------------------- coordinate capture

void TFormEditFoto::BtnGetCoordinateClick() {
  kxActivateMap();
  std::string kennung;
  // Looks for the first free name: if TempObj1 exists, the point becomes TempObj2.
  for (int n = 1;; ++n) {
    kennung = "TempObj" + std::to_string(n);
    if (!MyKennungExists(kennung)) break;
  }
  TModuleState& s = moduleState();
  // The state is prepared before the start call, so anything that runs during the call finds it
  // set. The ID goes to -1 so that the timer cannot mistake an earlier point for this one.
  s.blnTempObjectCreation = true;
  s.blnTempObjectUnwanted = false;
  s.TempObjectKARTIXID = -1;
  if (!kxCreateObjectStart(lngOKL, cGeoTypePoint, cp::ansi(kennung).c_str())) {
    // Without this reset, FormClose would try to finish a capture that never began.
    s.blnTempObjectCreation = false;
    return;
  }
  Timer1.setEnabled(true);
}

void TFormEditFoto::Timer1Timer() {
  TModuleState& s = moduleState();
  // The flag stays set while the user is still placing the point, so these ticks do nothing. Once
  // it drops, the timer is stopped first and the result is handled a single time.
  if (s.blnTempObjectCreation) return;
  Timer1.setEnabled(false);
  // No valid ID means the capture ended without a point; the coordinates in the window stay as
  // they were.
  if (s.TempObjectKARTIXID <= 0) return;
  const Edition& edition = thisEdition();
  const int32_t owner = fotoEditing().lngFvKARTIXID;
  if (!edition.captureDeletesPointAtOnce) kxCreateObjectFinish();
  // Read before the branch below, which may delete the point. In the other case the point stays
  // until OK or closing calls RemoveTempObject.
  const double rechtswert = kxGetObjectRWert(s.TempObjectKARTIXID);
  const double hochwert = kxGetObjectHWert(s.TempObjectKARTIXID);
  if (edition.captureDeletesPointAtOnce) {
    // The point has served its purpose: it goes at once, the owner comes back.
    const int32_t temp = s.TempObjectKARTIXID;
    // The ID is forgotten before the deletion, so RemoveTempObject will not try to delete the same
    // point again.
    s.TempObjectKARTIXID = -1;
    kxDeleteObject(temp);
    if (!kxSetActiveObject(owner)) {
      ui::showError(cMsgOwnerNotActivated);
      close(ui::mrCancel);
      return;
    }
  } else {
    kxEnsureData(owner);
  }
  const TCapturedPosition p = ScaleCapturedPosition(rechtswert, hochwert, edition.captureScaledByEasting);
  control("seRWert").text = std::to_string(p.Rechtswert);
  control("seHWert").text = std::to_string(p.Hochwert);
  kxActivateData();
  // Unticking the box also unlocks the two fields; otherwise the captured values would be treated
  // as absent when saving.
  control("cbNoCoordinates").checked = false;
  cbNoCoordinatesClick();
  // Stays off until InitControls runs again.
  if (edition.captureDisablesButton) control("BtnGetCoordinate").enabled = false;
}

// Makes the owner active, then deletes a leftover point. It can be called repeatedly: after the
// first deletion the ID is -1, and only the activation is repeated.
void TFormEditFoto::RemoveTempObject() {
  kxSetActiveObject(fotoEditing().lngFvKARTIXID);
  TModuleState& s = moduleState();
  if (s.TempObjectKARTIXID > 0) {
    const int32_t temp = s.TempObjectKARTIXID;
    s.TempObjectKARTIXID = -1;
    kxDeleteObject(temp);
  }
}

// ---------------------------------------------------------------- saving

bool TFormEditFoto::DatenPlausibel() {
  // A picture must be loaded and visible, and a newly chosen file must not lie in the photo
  // folder. Without a new choice the root stands in as the folder, so a stored picture passes the
  // comparison unless the photo folder is the root itself.
  const Control& image = control("Image1");
  if (image.imageWidth <= 0 || image.imageHeight <= 0 || !image.visible) return false;
  const std::string folder = strPicFullNameFromDialog.empty() ? std::string(1, platform::kPathSeparator)
                                                              : platform::directoryPart(strPicFullNameFromDialog);
  return !SameDirectory(folder, strDefaultPicDir);
}

// Compares the active object with the owner of the photo. BtnOKClick asks this after
// RemoveTempObject, which has just tried to activate the owner.
bool TFormEditFoto::ZustandOK() { return kxGetActiveGeoObject() == fotoEditing().lngFvKARTIXID; }

bool TFormEditFoto::InputsStorable() {
  // Whole numbers are demanded only when the photo is to have a position.
  if (!control("cbNoCoordinates").checked &&
      (!wholeNumber(control("seRWert").text) || !wholeNumber(control("seHWert").text))) {
    ui::showWarning(cMsgNotInteger);
    return false;
  }
  // Must follow the whole-number check, because CoordinatesInRange uses the parsed values without
  // testing them.
  if (!CoordinatesInRange()) return false;
  const std::string kurzname = control("eKurzname").text;
  // Counts characters, since an umlaut takes two bytes in UTF-8: "Straße" has 6 characters but 7
  // bytes.
  if (characterCount(kurzname) > static_cast<size_t>(cKurznameMaxLength)) {
    ui::showWarning("Der Kurzname darf höchstens " + std::to_string(cKurznameMaxLength) + " Zeichen lang sein!");
    return false;
  }
  const std::string quelle = control("eQuelle").text;
  if (characterCount(quelle) > static_cast<size_t>(cQuelleMaxLength)) {
    ui::showWarning("Die Quelle darf höchstens " + std::to_string(cQuelleMaxLength) + " Zeichen lang sein!");
    return false;
  }
  const std::pair<const char*, std::string> texts[] = {
      {"Kurzname", kurzname}, {"Quelle", quelle}, {"Beschreibung", control("mBeschreibung").memoText()}};
  for (const auto& [field, text] : texts)
    if (!fitsWindows1252(text)) {
      ui::showWarning(std::string("Das Feld ") + field +
                      " enthält Zeichen, die nicht an VELANO übergeben werden können!");
      return false;
    }
  return true;
}

// Limits exist only for spin boxes; with free inputs or without a position there is nothing to
// compare.
bool TFormEditFoto::CoordinatesInRange() {
  if (!thisEdition().coordinateSpinBoxes || control("cbNoCoordinates").checked) return true;
  struct Input {
    const char* control;
    const char* name;
  };
  for (const Input& in : {Input{"seRWert", "Der Rechtswert"}, Input{"seHWert", "Der Hochwert"}}) {
    const Control& c = control(in.control);
    // The dereference relies on InputsStorable having established that both texts are whole
    // numbers.
    const int32_t v = *wholeNumber(c.text);
    if (v < c.minValue || v > c.maxValue) {
      ui::showWarning(std::string(in.name) + " muss zwischen " + std::to_string(c.minValue) + " und " +
                      std::to_string(c.maxValue) + " liegen!");
      return false;
    }
  }
  return true;
}

bool TFormEditFoto::ReplaceStoredPicture(const std::string& target) {
  // One copy is enough when the edition allows overwriting or no file is in the way.
  if (thisEdition().pictureCopiesOverwrite || !platform::fileExists(target))
    return platform::copyFile(strPicFullNameFromDialog, target, thisEdition().pictureCopiesOverwrite);
  // The stored picture steps aside under a free name and comes back when the copy fails.
  std::string aside;
  // The empty name forces the first pass; then "x.jpg" tries "x.jpg.alt1", "x.jpg.alt2" and so on
  // until nothing of that name exists.
  for (int n = 1; aside.empty() || platform::entryExists(aside); ++n) aside = target + ".alt" + std::to_string(n);
  if (!platform::moveFile(target, aside)) return false;
  if (!platform::copyFile(strPicFullNameFromDialog, target, false)) {
    platform::moveFile(aside, target);
    return false;
  }
  platform::removeFile(aside);
  return true;
}

// Leaves the file name for the row in strPicNewFileNameInKX. The result is true also when nothing
// needs copying, and false only after an error has been shown.
bool TFormEditFoto::CopyFoto() {
  // Cleared first, so that undoing a failed save cannot remove a file from an earlier attempt.
  copiedNewFile_.clear();
  if (PictureState != cFotoNew && PictureState != cFotoLocal) {
    strPicNewFileNameInKX = strPicFilenameFromDB;
    return true;
  }
  // The stored picture stays. The new name remains empty, and SaveFotoAlt falls back to the name
  // from the row.
  if (PictureState == cFotoLocal && strPicFullNameFromDialog.empty()) return true;
  if (strDefaultPicDir.empty()) {
    ui::showError(cMsgCopyFailed);
    return false;
  }
  // If the folder cannot be created, the copy below fails and reports it.
  if (!platform::dirExists(strDefaultPicDir)) platform::createDirectory(strDefaultPicDir);
  // Passes on the names from all rows as well as the folder, so names whose files are missing are
  // known too.
  const auto freshName = [&] {
    std::vector<std::string> taken;
    for (const TFotoRow& r : EnsureDmFotoverwaltung().AllFotos()) taken.push_back(r.PicFileName);
    return NextFotoFileName(strDefaultPicDir, taken);
  };
  std::string name;
  bool fresh = false;
  // A local photo with a usable stored name keeps it when its picture is exchanged; otherwise it
  // gets a fresh one like a new photo.
  if (PictureState == cFotoLocal && PhotoPath(strDefaultPicDir, strPicFilenameFromDB)) {
    name = strPicFilenameFromDB;
    // The same name as the stored picture: the stored file stays as it is.
    if (platform::fileName(strPicFullNameFromDialog) == name && platform::fileExists(strDefaultPicDir + name)) {
      strPicNewFileNameInKX = name;
      return true;
    }
  } else {
    name = freshName();
    fresh = true;
  }
  // copyFile writes a temporary file beside the target and then replaces it:
  // a failed copy leaves the stored picture as it was. A fresh name is never
  // copied over a file that appeared meanwhile.
  const bool copied = fresh ? platform::copyFile(strPicFullNameFromDialog, strDefaultPicDir + name, false)
                            : ReplaceStoredPicture(strDefaultPicDir + name);
  if (!copied) {
    ui::showError(cMsgCopyFailed);
    return false;
  }
  strPicNewFileNameInKX = name;
  control("editFilename").text = name;
  // Only a newly named file is noted for undoing. A replaced picture must stay, because the
  // existing row still refers to its name.
  if (fresh) copiedNewFile_ = strDefaultPicDir + name;
  return true;
}

// Returns the ID of the written row for the link. A photo that may not be saved returns its old ID
// and nothing is written.
int32_t TFormEditFoto::SaveFotoAlt(int32_t OldFotoID) {
  if (PictureState == 0 || PictureState == cFotoFromVelano) return OldFotoID;
  TdmFotoverwaltung& dm = EnsureDmFotoverwaltung();
  // The row is built anew from the controls. Fields not assigned stay empty, which is how a
  // missing position and an unknown direction are stored.
  TFotoRow row;
  row.FotoID = OldFotoID != 0 ? OldFotoID : dm.GetFotoID();
  if (!control("cbNoCoordinates").checked) {
    row.RW = wholeNumber(control("seRWert").text);
    row.HW = wholeNumber(control("seHWert").text);
  }
  row.PicFileName = strPicNewFileNameInKX.empty() ? platform::fileName(strPicFilenameFromDB) : strPicNewFileNameInKX;
  row.Kurzname = control("eKurzname").text;
  row.Aufnahmedatum = control("dtpDate").date;
  const int32_t direction = GetBlickrichtung();
  if (direction >= 0) row.Blickrichtung = direction;
  row.Quelle = control("eQuelle").text;
  row.Bildbeschreibung = control("mBeschreibung").memoText();
  // The first save turns a new photo into a local one; a local one keeps its state.
  row.IsNew = PictureState == cFotoNew ? cFotoLocal : PictureState;
  dm.PostFoto(row);
  PictureState = static_cast<int32_t>(*row.IsNew);
  UpdateLblPicState();
  return row.FotoID;
}

// With a known key the matching link row is used; with -1, the first row whose PhotoID is empty or
// 0. If neither turns up, a row is appended.
bool TFormEditFoto::SaveObjektfoto(int32_t NewFotoID) {
  const int32_t pkey = fotoEditing().iFvPKeyFoto;
  bool found = false;
  for (kxTableFirst(cLinkTable); !kxTableEOF(cLinkTable); kxTableNext(cLinkTable)) {
    if (pkey == -1) {
      const std::string photo = MyGetValueByName(cLinkTable, "PhotoID");
      if (photo.empty() || photo == "0") found = true;
    } else if (MyGetIntValueByName(cLinkTable, "PKEY") == pkey) {
      found = true;
    }
    // Leaves before the table moves on, so it still stands on the found row when PhotoID is
    // written.
    if (found) break;
  }
  if (!found && kxAppendRecord(cLinkTable) <= 0) return false;
  return kxSetValueByName(cLinkTable, "PhotoID", std::to_string(NewFotoID).c_str()) != 0;
}

void TFormEditFoto::BtnOKClick() {
  if (PictureState == cFotoFromVelano) return;
  // Comes before the checks, since a captured point could otherwise still be the active object and
  // make ZustandOK fail.
  RemoveTempObject();
  if (!DatenPlausibel()) {
    ui::showWarning(cMsgIncomplete);
    return;
  }
  if (!InputsStorable()) return;
  if (!ZustandOK()) {
    ui::showError(cMsgOwnerChanged);
    close(ui::mrCancel);
    return;
  }
  writeStartDir(StartDir);
  if (!CopyFoto()) return;
  // SaveFotoAlt already changes the state before the link is made; a failed link must restore it
  // so that another attempt again counts as new.
  const int32_t stateBefore = PictureState;
  // Stays 0 if SaveFotoAlt throws, and then no row is deleted below.
  int32_t written = 0;
  const bool saved = reportingGuard(false, [&] {
    written = SaveFotoAlt(OrgFotoID);
    // Throwing sends a failed link down the same path as a failed write.
    if (!SaveObjektfoto(written)) throw std::runtime_error("Das Foto konnte nicht mit dem Objekt verknüpft werden!");
    return true;
  });
  if (!saved) {
    // Nothing half-saved stays behind: the new row and the new file go again.
    silentGuard([&] {
      // OrgFotoID 0 limits the deletion to a row created by this save; a row that existed before
      // is not deleted.
      if (OrgFotoID == 0 && written != 0) EnsureDmFotoverwaltung().DeleteFotoRow(written);
    });
    if (!copiedNewFile_.empty()) platform::removeFile(copiedNewFile_);
    copiedNewFile_.clear();
    PictureState = stateBefore;
    UpdateLblPicState();
    return;
  }
  copiedNewFile_.clear();
  kxTableRefresh(cLinkTable);
  if (thisEdition().photoSaveRedraws) kxRedraw();
  close(ui::mrOk);
}

void TFormEditFoto::btnCancelClick() { close(ui::mrCancel); }

}  // namespace kx::editledger
