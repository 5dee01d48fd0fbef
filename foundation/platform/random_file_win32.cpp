/*
 * Implements positioned file access on a Windows handle, which open creates and the destructor
 * closes. The handle is opened for synchronous use, yet each transfer passes its offset in an
 * OVERLAPPED, so the result does not depend on where an earlier call left the file position. Large
 * requests are split into pieces, and both loops advance by the number of bytes really moved.
 */
#include "foundation/platform/random_file.h"

#include <windows.h>

#include "foundation/platform/wide_text_win32.h"

namespace kx::platform {
namespace {

HANDLE handleOf(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Splits the offset into its two 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
OVERLAPPED at(uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}

}  // namespace

std::unique_ptr<RandomFile> RandomFile::open(const std::string& path, Mode mode, Failure* failure,
                                             std::string* error) {
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  switch (mode) {
    case Mode::ReadOnly: access = GENERIC_READ; break;
    case Mode::ReadWrite: break;
    case Mode::CreateNew: disposition = CREATE_NEW; break;
    case Mode::CreateOrReplace: disposition = CREATE_ALWAYS; break;
  }
  std::wstring wpath = wide(path);
  for (auto& c : wpath)
    if (c == L'/') c = L'\\';
  // Asked before opening, because CreateFileW refuses a directory with a plain access error, which
  // would be reported as Other instead of IsDirectory.
  const DWORD attributes = ::GetFileAttributesW(wpath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *failure = Failure::IsDirectory;
    *error = systemErrorText(ERROR_DIRECTORY);
    return nullptr;
  }
  // Others may open the file for reading and writing meanwhile, but without FILE_SHARE_DELETE they
  // cannot delete or rename it while this handle is open.
  HANDLE h = ::CreateFileW(wpath.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    *failure = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? Failure::NotFound
               : err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS  ? Failure::Exists
                                                                          : Failure::Other;
    *error = systemErrorText(err);
    return nullptr;
  }
  *failure = Failure::None;
  return std::unique_ptr<RandomFile>(new RandomFile(reinterpret_cast<intptr_t>(h)));
}

RandomFile::~RandomFile() { ::CloseHandle(handleOf(handle_)); }

int64_t RandomFile::readAt(uint64_t offset, void* buf, size_t n, std::string* error) const {
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    OVERLAPPED o = at(offset + done);
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so a larger size_t must not be cast directly; pieces of at
    // most 0x10000000 bytes keep the cast exact.
    const DWORD want = n - done > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n - done);
    if (!::ReadFile(handleOf(handle_), p + done, want, &got, &o)) {
      const DWORD err = ::GetLastError();
      // With an OVERLAPPED, reading at or past the end is reported as this error, so it ends the
      // loop like a count of zero.
      if (err == ERROR_HANDLE_EOF) break;
      *error = systemErrorText(err);
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<int64_t>(done);
}

bool RandomFile::writeAt(uint64_t offset, const void* buf, size_t n, std::string* error) {
  size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    OVERLAPPED o = at(offset + done);
    DWORD put = 0;
    const DWORD want = n - done > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n - done);
    // A write that succeeds with zero bytes counts as a failure, as the loop would otherwise never
    // advance.
    if (!::WriteFile(handleOf(handle_), p + done, want, &put, &o) || put == 0) {
      *error = systemErrorText(::GetLastError());
      return false;
    }
    done += put;
  }
  return true;
}

int64_t RandomFile::size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handleOf(handle_), &size)) return -1;
  return size.QuadPart;
}

}  // namespace kx::platform
