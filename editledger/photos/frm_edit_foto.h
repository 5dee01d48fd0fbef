#pragma once
// The window "Objektfoto bearbeiten": adds a photo to the active map object
// or edits the photo of the current link row. Not modal: host events (the
// temporary point of the coordinate capture) arrive while it is open.
#include <cstdint>
#include <optional>
#include <string>

#include "editledger/photos/picture_loader.h"
#include "editledger/photos/photo_store.h"
#include "foundation/ui/backend.h"
#include "foundation/ui/form.h"

namespace kx::editledger {

// The size of the picture box Image1.
inline constexpr int cImageBoxWidth = 320;
inline constexpr int cImageBoxHeight = 240;

// A captured camera position: both values scaled by the factor the northing
// selects (so that northings land in the seven-digit range), or with
// byEasting the easting (eastings up to 3999999), then rounded to the
// nearest integer, halves to even.
struct TCapturedPosition {
  int64_t Rechtswert = 0;
  int64_t Hochwert = 0;
};
TCapturedPosition ScaleCapturedPosition(double rechtswert, double hochwert, bool byEasting = false);

// The limits of the coordinate spin boxes.
inline constexpr int cMaxRechtswert = 399999999;
inline constexpr int cMaxHochwert = 599999999;
inline constexpr int cCoordinateDigits = 7;

// Whether two paths name the same directory (".." steps, doubled separators
// and links resolved); texts that differ may still name the same one.
bool SameDirectory(const std::string& a, const std::string& b);

class TFormEditFoto : public ui::Form {
 public:
  TFormEditFoto();
  ~TFormEditFoto() override;

  // Fields of the window.
  std::string StartDir;
  std::string strPicFilenameFromDB;
  std::string strPicFullNameFromDialog;
  std::string strPicNewFileNameInKX;
  std::string strDefaultPicDir;
  int32_t OrgFotoID = 0;
  int32_t PictureState = cFotoNew;
  int32_t lngOKL = -1;

  ui::Timer Timer1;
  ui::FileDialog OpenPictureDialog1;
  // The picture Image1 shows, scaled to its box.
  const std::optional<TThumbnail>& picture() const { return picture_; }

  void InitControls(int32_t FotoID);
  void FillControlsByDefault();
  int32_t GetBlickrichtung();
  void SetBlickrichtung(int64_t value);
  bool DatenPlausibel();
  bool ZustandOK();
  // Copies the chosen picture into the photo folder; false (the German error
  // shown, nothing copied) when it cannot be copied.
  bool CopyFoto();
  int32_t SaveFotoAlt(int32_t OldFotoID);
  // False when the link row could not be written.
  bool SaveObjektfoto(int32_t NewFotoID);
  void UpdateLblPicState();
  void RemoveTempObject();

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormDestroy();
  void BtnGetFotoClick();
  void BtnGetCoordinateClick();
  void Timer1Timer();
  void BtnOKClick();
  void btnCancelClick();
  void cbNoCoordinatesClick();
  void cbBlickrichtungUnbekanntClick();

 private:
  // Loads a picture into Image1; false (Image1 unchanged) when it is no readable JPEG.
  bool LoadPicture(const std::string& path);
  void ShowPicture(bool shown);
  // Checks of the inputs the table and the back office need; false after a warning.
  bool InputsStorable();
  // The spin boxes' limits; false after a warning.
  bool CoordinatesInRange();
  // Copies the chosen picture over the stored one of a local photo; with
  // copies that never overwrite, the stored file is moved aside meanwhile.
  bool ReplaceStoredPicture(const std::string& target);
  std::optional<TThumbnail> picture_;
  // A copy made by CopyFoto for a new photo; removed again when saving fails later.
  std::string copiedNewFile_;
};

}  // namespace kx::editledger
