// A small plug-in for the dispatcher's tests: each function appends its name
// and arguments to the file named by KX_PROBE_LOG and answers as its name says.
#include <cstdio>
#include <cstdlib>

#include "foundation/hostapi/export.h"

namespace {

int16_t record(const char* name, kx::KxArg a1, kx::KxArg a2, kx::KxArg a3, int16_t result) {
  if (const char* log = std::getenv("KX_PROBE_LOG")) {
    if (std::FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s %ld %ld %ld\n", name, static_cast<long>(a1), static_cast<long>(a2),
                   static_cast<long>(a3));
      std::fclose(f);
    }
  }
  return result;
}

}  // namespace

KX_EXPORT ProbeTrue(kx::KxArg a1, kx::KxArg a2, kx::KxArg a3) { return record("ProbeTrue", a1, a2, a3, -1); }
KX_EXPORT ProbeFalse(kx::KxArg a1, kx::KxArg a2, kx::KxArg a3) { return record("ProbeFalse", a1, a2, a3, 0); }
// Any nonzero answer counts as true, not only -1.
KX_EXPORT ProbeOne(kx::KxArg a1, kx::KxArg a2, kx::KxArg a3) { return record("ProbeOne", a1, a2, a3, 1); }
