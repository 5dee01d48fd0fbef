#pragma once
// A small form for the tests of the backends and of the form steps: a list
// (a double click takes the entry), an edit, a check box, a date and a button.
#include "foundation/ui/form.h"

namespace kx::ui::test {

class PickForm : public Form {
 public:
  PickForm() : Form("TPick", "Kennung wählen") {
    auto& l = add(ControlKind::ListBox, "lbKennungen");
    l.addItem("DE-1");
    l.addItem("DE-2");
    l.onDblClick = [this] { close(mrOk); };
    add(ControlKind::Edit, "eName").text = "Wiese";
    add(ControlKind::CheckBox, "cbAlle", "Alle");
    add(ControlKind::DatePicker, "dpDatum");
    add(ControlKind::Button, "btnOK", "Kennung übernehmen").modalResult = mrOk;
  }
};

}  // namespace kx::ui::test
