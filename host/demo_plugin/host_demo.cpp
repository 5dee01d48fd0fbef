// HostDemo: a small plug-in that shows what the substitute host offers a
// plug-in: message boxes, a modal form that edits an attribute of the active
// object, a confirmation that can refuse a geometry change, and an answer to
// identifier changes. The demo and the host's own scenarios call it, directly
// and through Dispatch.
#include <string>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/export.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/ui/backend.h"
#include "foundation/ui/form.h"

namespace {

kx::BusyFlag g_busy;

std::string activeKennung() {
  const int32_t id = kxGetActiveGeoObject();
  return id > 0 ? kx::MyGetKennungOfID(id) : std::string();
}

// The name dialog: the Name of the active object's LINFOS record.
class TFormDemoName : public kx::ui::Form {
 public:
  explicit TFormDemoName(const std::string& kennung, const std::string& name)
      : Form("TFormDemoName", "Name von " + kennung) {
    add(kx::ui::ControlKind::Label, "lblName", "Name des Objekts " + kennung + ":");
    add(kx::ui::ControlKind::Edit, "EditName").text = name;
    add(kx::ui::ControlKind::Button, "btnOK", "OK").onClick = [this] { onOk(); };
    add(kx::ui::ControlKind::Button, "btnCancel", "Abbrechen").modalResult = kx::ui::mrCancel;
  }

 private:
  void onOk() {
    if (control("EditName").text.empty()) {
      kx::ui::showWarning("Bitte einen Namen eingeben.");
      return;
    }
    close(kx::ui::mrOk);
  }
};

}  // namespace

// Shows the identifier of the active object.
KX_EXPORT ShowActive(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] {
    const std::string k = activeKennung();
    kx::ui::showInformation(k.empty() ? std::string("Kein Objekt aktiv.") : "Aktives Objekt: " + k);
  });
}

// Asks for the name of the active object and stores it in LINFOS.Name.
KX_EXPORT AskName(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] {
    const std::string k = activeKennung();
    if (k.empty()) {
      kx::ui::showWarning("Bitte zuerst ein Objekt aktivieren.");
      return kx::kFalse;
    }
    TFormDemoName form(k, kx::MyGetValueByName("LINFOS", "Name"));
    if (form.showModal() != kx::ui::mrOk) return kx::kFalse;
    const std::string name = form.control("EditName").text;
    kx::MySetValueByName("LINFOS", "Name", name);
    kxPostRecord("LINFOS");
    kx::ui::showInformation("Name von " + k + " gespeichert: " + name);
    return kx::kTrue;
  });
}

// CheckStatus: asks before a geometry change; No refuses it.
KX_EXPORT ConfirmEdit(kx::KxArg, kx::KxArg id, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [&] {
    const std::string k = kx::MyGetKennungOfID(static_cast<int32_t>(id));
    return kx::toResult(kx::ui::confirm("Geometrie von " + k + " ändern?"));
  });
}

// AfterChangeKennung: tells the new identifier.
KX_EXPORT TellKennung(kx::KxArg id, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [&] {
    kx::ui::showInformation("Neue Kennung: " + kx::MyGetKennungOfID(static_cast<int32_t>(id)));
  });
}

// Returns true when the first argument is positive (for the dispatch demo).
KX_EXPORT IsPositive(kx::KxArg a, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [&] { return static_cast<int32_t>(a) > 0; });
}
