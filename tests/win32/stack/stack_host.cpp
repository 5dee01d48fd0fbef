// stack_host.exe DLL EXPORT... : a small 32-bit host that loads a plug-in DLL
// as the real host does (LoadLibrary, GetProcAddress by the undecorated name)
// and calls each named export through a pointer with three 32-bit arguments,
// reading the stack pointer just before the arguments are pushed and just
// after the call returns. Each argument is the address of a zeroed buffer of
// its own (an empty text, a zeroed record, room for an answer), and the
// process's dialogs are answered at once by a quiet user interface set as
// the host's, so that no export waits for a user or reads address 0. A
// standard call pops its arguments itself, so the two must be equal; an
// export that does not would leave a host's stack off by the bytes it left.
// Exit code 0 when every export kept the stack, 1 when one did not, 2 when
// the DLL or an export cannot be found.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/ui/backend.h"

#if !defined(__i386__)
#error "stack_host measures the 32-bit standard call; build it for i686"
#endif

// The vector registers a called function may change, where the target has them.
#if defined(__SSE__)
#define KX_VECTOR_CLOBBERS , "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7"
#else
#define KX_VECTOR_CLOBBERS
#endif

namespace {

struct Measured {
  uint32_t before = 0;
  uint32_t after = 0;
  int16_t result = 0;
};

// Pushes the three arguments, calls, reads ESP, and puts ESP back to where it
// was, so that the program goes on whatever the export did with the stack.
Measured callMeasured(FARPROC function, uint32_t a1, uint32_t a2, uint32_t a3) {
  Measured m;
  uint32_t eax = a3, ecx = a1, edx = a2;
  asm volatile(
      "movl %%esp, %0\n\t"
      "pushl %%eax\n\t"
      "pushl %%edx\n\t"
      "pushl %%ecx\n\t"
      "call *%%ebx\n\t"
      "movl %%esp, %1\n\t"
      "movl %0, %%esp\n\t"
      : "=&S"(m.before), "=&D"(m.after), "+a"(eax), "+c"(ecx), "+d"(edx)
      : "b"(function)
      : "memory", "cc" KX_VECTOR_CLOBBERS);
  m.result = static_cast<int16_t>(eax & 0xFFFF);
  return m;
}

// Answers every message box with its first button, cancels every form and
// file dialog: nobody is there to answer.
class QuietBackend final : public kx::ui::Backend {
 public:
  int messageBox(kx::ui::MsgKind, const std::string& text, const kx::ui::Buttons& buttons) override {
    std::printf("  (Meldung: %s)\n", text.c_str());
    return buttons.empty() ? kx::ui::mrOk : buttons.front();
  }
  int showModal(kx::ui::Form& form) override {
    form.modalResult = kx::ui::mrCancel;
    return kx::ui::mrCancel;
  }
  void showNonModal(kx::ui::Form&) override {}
  void formGone(kx::ui::Form&) override {}
  bool openFile(kx::ui::FileDialog&) override { return false; }
  bool saveFile(kx::ui::FileDialog&) override { return false; }
  bool selectDirectory(kx::ui::DirDialog&) override { return false; }
  void setCursor(kx::ui::Cursor) override {}
  kx::ui::Cursor cursor() const override { return kx::ui::Cursor::Default; }
  void timerChanged(kx::ui::Timer&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Aufruf: stack_host DLL EXPORT...\n");
    return 2;
  }
  HMODULE library = ::LoadLibraryA(argv[1]);
  if (!library) {
    std::fprintf(stderr, "%s cannot be loaded (error %lu)\n", argv[1], ::GetLastError());
    return 2;
  }
  // Set after the DLL is loaded: the host library it brought along keeps the
  // process's shared state, where the plug-in looks for the host's interface.
  static QuietBackend quiet;
  kx::ui::setBackend(&quiet);
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    FARPROC function = ::GetProcAddress(library, argv[i]);
    if (!function) {
      std::fprintf(stderr, "%s: no export %s\n", argv[1], argv[i]);
      status = 2;
      continue;
    }
    std::vector<std::vector<uint8_t>> buffers(3, std::vector<uint8_t>(65536, 0));
    const auto address = [&](int n) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffers[n].data())); };
    const Measured m = callMeasured(function, address(0), address(1), address(2));
    const bool kept = m.before == m.after;
    std::printf("%s: ESP %08lx before, %08lx after (result %d)%s\n", argv[i], static_cast<unsigned long>(m.before),
                static_cast<unsigned long>(m.after), m.result,
                kept ? "" : ": the export did not pop its 12 bytes of arguments");
    if (!kept && status == 0) status = 1;
  }
  return status;
}
