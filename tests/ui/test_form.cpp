/*
 * Checks the form model without a real window: a small form is built, driven by control names
 * through click, select, setChecked and setText, and its public state read back. Handlers count
 * their calls, so a test sees both the new state and how often a handler ran.
 */
#include <gtest/gtest.h>

#include "foundation/ui/form.h"
#include "host/ui/scripted_backend.h"

using namespace kx::ui;

namespace {

class TwoButtonForm : public Form {
 public:
  TwoButtonForm() : Form("TTwoButtons", "Zwei Knöpfe") {
    add(ControlKind::Button, "btnOK", "OK").modalResult = mrOk;
    Control& other = add(ControlKind::Button, "btnOther", "Anders");
    other.onClick = [this] { ++otherClicks; };
    auto& list = add(ControlKind::ListBox, "lbItems");
    // Set before the first addItem, so that each entry is put in its place as it arrives.
    list.sorted = true;
    add(ControlKind::CheckBox, "cbFlag", "Merker").onClick = [this] { ++flagClicks; };
    add(ControlKind::RadioButton, "rbA", "A").group = "g";
    // Both buttons share group "g", so checking one has to uncheck the other.
    add(ControlKind::RadioButton, "rbB", "B").group = "g";
  }
  int otherClicks = 0;
  int flagClicks = 0;
};

}  // namespace

TEST(Form, ButtonWithModalResultClosesAfterItsHandler) {
  TwoButtonForm f;
  f.click("btnOther");
  EXPECT_EQ(f.otherClicks, 1);
  EXPECT_EQ(f.modalResult, mrNone);
  f.click("btnOK");
  EXPECT_EQ(f.modalResult, mrOk);
}

TEST(Form, DisabledControlIgnoresClicks) {
  TwoButtonForm f;
  f.control("btnOK").enabled = false;
  f.click("btnOK");
  EXPECT_EQ(f.modalResult, mrNone);
}

// The order ignores case: by bytes "apfel" would come last. The data moves with its text, so index
// 1 is "Birne" with 2, and index 3 is already past the end.
TEST(Form, SortedListKeepsOrderAndData) {
  TwoButtonForm f;
  Control& l = f.control("lbItems");
  l.addItem("Zebra", 3);
  l.addItem("apfel", 1);
  l.addItem("Birne", 2);
  ASSERT_EQ(l.items, (std::vector<std::string>{"apfel", "Birne", "Zebra"}));
  f.select("lbItems", 1);
  EXPECT_EQ(l.selectedItem(), "Birne");
  EXPECT_EQ(l.selectedData(), 2);
  EXPECT_THROW(f.select("lbItems", 3), std::out_of_range);
}

TEST(Form, CheckBoxAndRadioButtons) {
  TwoButtonForm f;
  f.setChecked("cbFlag", true);
  f.setChecked("cbFlag", true);  // no change, no click
  EXPECT_TRUE(f.control("cbFlag").checked);
  EXPECT_EQ(f.flagClicks, 1);
  f.click("rbA");
  f.click("rbB");
  EXPECT_FALSE(f.control("rbA").checked);
  EXPECT_TRUE(f.control("rbB").checked);
}

// Both CR LF and a bare LF end a line; read back, the lines are joined with CR LF.
TEST(Form, MemoTextRoundTrip) {
  TwoButtonForm f;
  Control& m = f.add(ControlKind::Memo, "mText");
  m.setMemoText("eins\r\nzwei\ndrei");
  EXPECT_EQ(m.lines, (std::vector<std::string>{"eins", "zwei", "drei"}));
  EXPECT_EQ(m.memoText(), "eins\r\nzwei\r\ndrei");
}

TEST(Form, MissingControlIsAnError) {
  TwoButtonForm f;
  EXPECT_THROW(f.click("nope"), std::out_of_range);
  EXPECT_EQ(f.find("nope"), nullptr);
}

// Each umlaut takes two bytes in UTF-8, so a limit counted in bytes would leave just "Ä" of "ÄÖÜ".
TEST(Form, MaximumLengthCountsCharactersNotBytes) {
  TwoButtonForm f;
  Control& e = f.add(ControlKind::Edit, "EditAG");
  e.maxLength = 2;
  f.setText("EditAG", "ÄÖÜ");
  EXPECT_EQ(e.text, "ÄÖ");
  f.setText("EditAG", "A");
  EXPECT_EQ(e.text, "A");
}
