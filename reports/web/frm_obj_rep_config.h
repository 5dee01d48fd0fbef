#pragma once
// TfrmObjRepConfig: the dialog "Konfiguration des Objektreports" with the
// output directory, the address prefix of the report server and the two
// formats. "Speichern" creates a missing output directory (one level),
// refuses an address that is not http or https, and closes with OK; the
// caller then stores the values.
#include "foundation/ui/form.h"
#include "reports/web/web_settings.h"

namespace kx::reportweb {

inline constexpr const char* kDirNotCreatedText = "Das Ausgabeverzeichnis kann nicht angelegt werden!";
inline constexpr const char* kNotHttpPrefixText = "Die Objektreport-URL muss mit http:// oder https:// beginnen!";

class TfrmObjRepConfig : public ui::Form {
 public:
  explicit TfrmObjRepConfig(const TWebReportConfig& config);
  // What the dialog holds now.
  TWebReportConfig Config() const;

 private:
  void btnOKClick();
  void Button1Click();
};

// ObjektReportConfig: the dialog with the stored values; OK stores them.
void ObjektReportConfigProc();

}  // namespace kx::reportweb
