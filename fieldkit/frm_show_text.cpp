/*
 * Builds a text viewer window from a panel, a close button and a memo, and fills the memo with the
 * lines of a file. The constructor lays out the controls, attaches the click and close handlers
 * and then loads the stored bounds; closing writes the bounds back under the same four registry
 * names. ReadTextFile only exchanges the memo's lines and leaves showing the window to its caller.
 */
#include "fieldkit/frm_show_text.h"

#include "foundation/helpers/helpers.h"
#include "foundation/hostapi/lifetime.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"

namespace kx::fieldkit {
namespace {

// The viewer lives until the library is unloaded.
LibraryState<TfrmShowText> g_instance;

// Lines of a text; CR LF, LF and CR each end a line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has no specified content, so it is emptied before the next line is
      // gathered.
      line.clear();
      // Skips the LF of a CR LF pair, which would otherwise add an empty line: "a\r\nb" gives two
      // lines, "a\n\nb" gives three.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without a line end still counts, while "a\n" gives one line and an empty text
  // none.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

TfrmShowText& TfrmShowText::getInstance() { return g_instance.get(); }

void TfrmShowText::releaseInstance() { g_instance.release(); }

TfrmShowText::TfrmShowText() : ui::Form("TfrmShowText", "") {
  stayOnTop = true;
  clientWidth = 564;
  clientHeight = 509;
  auto& panel = add(ui::ControlKind::Panel, "Panel1");
  panel.bounds = {0, clientHeight - 37, clientWidth, 37};
  auto& close = add(ui::ControlKind::Button, "btnclose", "Schließen");
  close.parent = "Panel1";
  close.bounds = {4, 2, 105, 33};
  close.onClick = [this] { btncloseClick(); };
  auto& memo = add(ui::ControlKind::Memo, "MemoText");
  memo.bounds = {0, 0, clientWidth, clientHeight - 37};
  onClose = [this] { FormClose(); };
  FormCreate();
}

TfrmShowText::~TfrmShowText() = default;

void TfrmShowText::FormCreate() {
  bounds.height = ReadIntFromRegistry(kShowDocumentKey, kShowDocumentSection, "FormHeight", 400);
  bounds.width = ReadIntFromRegistry(kShowDocumentKey, kShowDocumentSection, "FormWidth", 300);
  bounds.top = ReadIntFromRegistry(kShowDocumentKey, kShowDocumentSection, "FormTop", 100);
  bounds.left = ReadIntFromRegistry(kShowDocumentKey, kShowDocumentSection, "FormLeft", 100);
}

void TfrmShowText::FormClose() {
  WriteIntToRegistry(kShowDocumentKey, kShowDocumentSection, "FormHeight", bounds.height);
  WriteIntToRegistry(kShowDocumentKey, kShowDocumentSection, "FormWidth", bounds.width);
  WriteIntToRegistry(kShowDocumentKey, kShowDocumentSection, "FormTop", bounds.top);
  WriteIntToRegistry(kShowDocumentKey, kShowDocumentSection, "FormLeft", bounds.left);
}

void TfrmShowText::btncloseClick() { closeWindow(); }

bool TfrmShowText::ReadTextFile(const std::string& strFileName) {
  const std::optional<std::string> content = platform::readFile(strFileName);
  // Leaves before the memo is touched, so a failed read keeps the previous text.
  if (!content) return false;
  MemoText().lines = splitLines(cp::toUtf8(*content));
  return true;
}

}  // namespace kx::fieldkit
