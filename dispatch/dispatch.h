#pragma once
// The event dispatcher: each of the exports Dispatch1 to Dispatch10 calls, one
// after the other, the functions that applicat.ini lists for it, each in its
// own plug-in library, and combines their results.
#include <cstdint>
#include <string>

#include "foundation/hostapi/export.h"

namespace kx::dispatch {

struct DispatchEntry {
  std::string function;  // exported name of the function to call
  std::string library;   // library file, relative to the Verfahren directory
};

// Reads section prefix + k (e.g. "Dispatch3_" and 2: "Dispatch3_2") of
// applicat.ini; true when both Function and Library are non-empty.
bool GetDispatchEntry(const std::string& prefix, int k, DispatchEntry& entry);

// Loads the library, calls the function with the first two arguments and the
// low 16 bits of the third, unloads it. A library that cannot be loaded or a
// missing function is reported and counts as true.
bool CallDispatchEntry(const std::string& library, const std::string& function, KxArg first,
                       KxArg second, KxArg third);

// The work of export DispatchN.
bool DispatchProc(int number, KxArg first, KxArg second, KxArg third);

}  // namespace kx::dispatch
