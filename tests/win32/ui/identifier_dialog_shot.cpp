// Shows the identifier dialog "Kennung für neues Objekt" as EditLedger builds
// it, through the native backend (no backend set, none offered by a host),
// and checks the real window from a second thread: its caption, its child
// controls (class, text, state) against the form model, the list entries
// with umlauts. Then writes a screenshot (BMP, argument 1), picks an
// identifier and clicks "Kennung übernehmen": the model must hold the pick
// and the result OK. A second showing is left with Escape: Abbrechen.
// Exit code 0 when every check held.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include "editledger/transactions/identifier_dialog_layouts.h"
#include "foundation/platform/wide_text_win32.h"
#include "foundation/ui/backend.h"

namespace {

using kx::platform::narrow;
using kx::platform::wide;
namespace ui = kx::ui;

std::vector<std::string> g_failures;

void check(bool ok, const std::string& what) {
  if (!ok) {
    g_failures.push_back(what);
    std::printf("FAILED: %s\n", what.c_str());
  }
}

std::string text(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return narrow(buffer);
}

std::string className(HWND window) {
  wchar_t buffer[128] = {};
  GetClassNameW(window, buffer, 128);
  return narrow(buffer);
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

std::vector<std::string> listEntries(HWND list) {
  std::vector<std::string> out;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring entry(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry.data()));
    out.push_back(narrow(entry));
  }
  return out;
}

// What the window of a model control must be: its class and text.
struct Expected {
  std::string name;
  std::string windowClass;
  std::string text;
  bool enabled = true;
  std::vector<std::string> entries;  // list boxes
  int selected = -1;
};

std::vector<Expected> expectedControls(const ui::Form& form) {
  std::vector<Expected> out;
  for (const auto& c : form.controls()) {
    Expected e{c->name(), "", c->caption, c->enabled, {}, -1};
    switch (c->kind()) {
      case ui::ControlKind::Label: e.windowClass = "Static"; break;
      case ui::ControlKind::Button: e.windowClass = "Button"; break;
      case ui::ControlKind::ListBox:
        e.windowClass = "ListBox";
        e.entries = c->items;
        e.selected = c->itemIndex;
        break;
      default: e.windowClass = "?"; break;
    }
    out.push_back(e);
  }
  return out;
}

HWND waitForDialog(const std::string& caption) {
  for (int i = 0; i < 900; ++i) {  // up to 90 s: a busy machine starts the desktop slowly
    HWND dialog = FindWindowW(L"#32770", wide(caption).c_str());
    if (dialog && IsWindowVisible(dialog)) return dialog;
    Sleep(100);
  }
  return nullptr;
}

BOOL CALLBACK collectChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

std::vector<HWND> children(HWND dialog) {
  std::vector<HWND> out;
  EnumChildWindows(dialog, collectChild, reinterpret_cast<LPARAM>(&out));
  return out;
}

// The whole screen as a 24-bit BMP. The dialog's area must show more than a
// few colours: a screen where Wine drew nothing (no display driver) is one.
bool writeScreenshot(const std::string& path, const RECT& dialog) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as BMP files keep it
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * static_cast<size_t>(height));
  const int lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (lines != height) return false;

  std::set<uint32_t> colours;
  for (int y = std::max(0L, dialog.top); y < std::min<long>(height, dialog.bottom); ++y)
    for (int x = std::max(0L, dialog.left); x < std::min<long>(width, dialog.right); ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(&pixels[static_cast<size_t>((height - 1 - y) * stride + 3 * x)]);
      colours.insert(static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)));
    }
  std::printf("screenshot: %dx%d, %zu colours in the dialog\n", width, height, colours.size());
  check(colours.size() >= 4, "the screenshot shows the dialog");

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(wide(path).c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

// Checks the open dialog against the model's expectations; the child window
// of each expected control, in the model's order, or empty when they differ.
std::vector<HWND> checkDialog(HWND dialog, const std::string& caption, const std::vector<Expected>& expected) {
  check(text(dialog) == caption, "caption '" + text(dialog) + "', expected '" + caption + "'");
  std::printf("dialog '%s'\n", text(dialog).c_str());
  RECT r{};
  GetWindowRect(dialog, &r);
  check(r.right - r.left > 100 && r.bottom - r.top > 100, "the dialog has a size on the screen");

  const std::vector<HWND> windows = children(dialog);
  check(windows.size() == expected.size(),
        std::to_string(windows.size()) + " child windows, expected " + std::to_string(expected.size()));
  if (windows.size() != expected.size()) return {};
  for (size_t i = 0; i < windows.size(); ++i) {
    const Expected& e = expected[i];
    HWND w = windows[i];
    std::printf("  %-8s '%s'%s\n", className(w).c_str(), text(w).c_str(), IsWindowEnabled(w) ? "" : " (gesperrt)");
    check(sameIgnoringCase(className(w), e.windowClass),
          e.name + ": class " + className(w) + ", expected " + e.windowClass);
    check(IsWindowVisible(w) != FALSE, e.name + " is visible");
    check((IsWindowEnabled(w) != FALSE) == e.enabled, e.name + ": enabled as in the model");
    RECT cr{};
    GetWindowRect(w, &cr);
    check(cr.left >= r.left && cr.right <= r.right && cr.top >= r.top && cr.bottom <= r.bottom,
          e.name + " lies inside the dialog");
    if (e.windowClass == "ListBox") {
      const auto entries = listEntries(w);
      for (const auto& entry : entries) std::printf("           | %s\n", entry.c_str());
      check(entries == e.entries, e.name + ": the list shows the model's entries");
      check(SendMessageW(w, LB_GETCURSEL, 0, 0) == e.selected, e.name + ": the model's entry is selected");
    } else {
      check(text(w) == e.text, e.name + ": text '" + text(w) + "', expected '" + e.text + "'");
    }
  }
  return windows;
}

size_t indexOf(const std::vector<Expected>& expected, const std::string& name) {
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i].name == name) return i;
  return expected.size();
}

// Under Wine, the windows go to a desktop of this program's own: its desktop
// process starts with this program's X display, whereas the prefix's default
// desktop may have started without one (the prefix is booted before the
// tests). Wine shows it as a virtual desktop of the size its settings give,
// a window of the display in which Wine draws the dialogs' frames and
// captions itself. Elsewhere (Windows) the program's own desktop is used.
HDESK g_desktop = nullptr;

void useOwnDesktop() {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return;
  if (!g_desktop) {
    const wchar_t size[] = L"800x600";
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", L"kxuitest", REG_SZ, size,
                    sizeof size);
    g_desktop = CreateDesktopW(L"kxuitest", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  }
  check(g_desktop && SetThreadDesktop(g_desktop), "a desktop of the test's own");
}

// Shows the form modally; operate runs in a second thread with the dialog's window.
int showWhile(ui::Form& form, const std::function<void(HWND)>& operate) {
  const std::string caption = form.caption;
  std::thread inspector([&] {
    useOwnDesktop();
    HWND dialog = waitForDialog(caption);
    check(dialog != nullptr, "a dialog '" + caption + "' opened");
    if (dialog) operate(dialog);
    // Whatever happened, the dialog must not stay open.
    if (dialog && IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  const int result = form.showModal();
  inspector.join();
  return result;
}

// Transactions and identifiers as a project would give them.
void fill(kx::editledger::TFormGetTIDAndKennungLayout& form) {
  form.setTransactions({{"3 - Kartierung Feuchtwiesen Großer Bruch", 3},
                        {"7 - Pflege Magerrasen Süd", 7},
                        {"12 - Nachkontrolle Hecken Ölmühle", 12}});
  for (const char* kennung : {"NW-0815-ÄÖÜ", "NW-0815-0002", "NW-0815-0001"})
    form.control("lbKennungen").addItem(kennung);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: identifier_dialog_shot SCREENSHOT.bmp\n");
    return 2;
  }
  const std::string screenshot = argv[1];
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // the log shows how far it came, even when it hangs
  useOwnDesktop();

  // Shown, checked, photographed; an identifier picked and taken over.
  kx::editledger::TFormGetTIDAndKennungLayout form;
  fill(form);
  const std::vector<Expected> expected = expectedControls(form);
  const int taken = showWhile(form, [&](HWND dialog) {
    const std::vector<HWND> windows = checkDialog(dialog, form.caption, expected);
    Sleep(300);  // painted
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT area{};
    GetWindowRect(dialog, &area);
    check(writeScreenshot(screenshot, area), "screenshot written to " + screenshot);
    if (windows.empty()) return;
    HWND kennungen = windows[indexOf(expected, "lbKennungen")];
    SendMessageW(kennungen, LB_SETCURSEL, 1, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(kennungen), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(kennungen));
    SendMessageW(windows[indexOf(expected, "btnOK")], BM_CLICK, 0, 0);
  });
  check(taken == ui::mrOk, "result " + ui::modalResultName(taken) + " after 'Kennung übernehmen', expected OK");
  check(form.control("lbKennungen").selectedItem() == "NW-0815-0002",
        "the model holds the identifier picked in the window: '" + form.control("lbKennungen").selectedItem() + "'");
  check(!form.isShown(), "the form is closed");

  // Escape (the dialog's cancel command) closes with Abbrechen.
  kx::editledger::TFormGetTIDAndKennungLayout again;
  fill(again);
  const int cancelled = showWhile(again, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
  check(cancelled == ui::mrCancel, "result " + ui::modalResultName(cancelled) + " after Escape, expected Abbrechen");

  std::printf("%s\n", g_failures.empty() ? "all checks held" : "checks failed");
  return g_failures.empty() ? 0 : 1;
}
