/*
 * Implements the file-system primitives with the wide Win32 calls, converting UTF-8 paths on the
 * way in and found names on the way out. Copies and atomic writes share one path: refuse a
 * read-only target, create a temporary file beside it, fill it, and let placeTemp flush, close and
 * rename it. Once a temporary file is open, every failure on that path ends in discardTemp, so
 * neither the handle nor the file is left to the caller. The existence checks all rest on
 * attributesOf.
 */
#include "foundation/platform/fs.h"

#include <windows.h>

#include <atomic>

#include "foundation/platform/wide_text_win32.h"

namespace kx::platform {
namespace {

std::wstring widePath(const std::string& path) {
  std::wstring w = wide(path);
  for (auto& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

// An empty path counts as missing, which spares the callers their own test.
DWORD attributesOf(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(widePath(path).c_str());
}

bool readOnly(const std::string& path) {
  const DWORD a = attributesOf(path);
  // A missing file is not read-only, so a new target passes the check.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

bool writeAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    // WriteFile takes a 32-bit length, so large data goes in pieces of at most 256 MiB: 600 MiB is
    // written as 256, 256 and 88.
    const DWORD chunk = data.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(data.size());
    DWORD written = 0;
    // A successful call that wrote nothing counts as failure too; otherwise the loop would never
    // end.
    if (!::WriteFile(file, data.data(), chunk, &written, nullptr) || written == 0) return false;
    data.remove_prefix(written);
  }
  return true;
}

// A new, exclusively created temporary file beside target.
struct TempFile {
  std::string path;
  // INVALID_HANDLE_VALUE means that nothing is open: either creation failed or the handle has been
  // closed already.
  HANDLE handle = INVALID_HANDLE_VALUE;
};

TempFile createTempBeside(const std::string& target) {
  // Shared by all threads of the process, while the process id in the name keeps processes apart.
  // For "d/a.ini" the name is like "d/.a.ini.tmp1234_0".
  static std::atomic<unsigned> counter{0};
  const std::string dir = directoryPart(target);
  const std::string name = fileName(target);
  TempFile temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.path = dir + "." + name + ".tmp" + std::to_string(::GetCurrentProcessId()) + "_" +
                std::to_string(counter.fetch_add(1));
    // CREATE_NEW fails when the name exists, and the loop then takes the next number. Share mode 0
    // keeps others from opening the half-written file.
    temp.handle = ::CreateFileW(widePath(temp.path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (temp.handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return temp;
}

void discardTemp(TempFile& temp) {
  // The handle must be closed before the deletion, because the file was opened without sharing and
  // could not be deleted while open.
  if (temp.handle != INVALID_HANDLE_VALUE) ::CloseHandle(temp.handle);
  temp.handle = INVALID_HANDLE_VALUE;
  ::DeleteFileW(widePath(temp.path).c_str());
}

// Flushes and closes the temporary file, then puts it at target: replacing
// it (MoveFileExW replaces atomically on one volume), or only when nothing is
// there yet. A replaced file's attributes (read-only aside) go to the new one.
bool placeTemp(TempFile& temp, const std::string& target, bool replace) {
  // Flushed before the rename, so that the target's name does not come to stand for content that
  // is not yet on disk.
  bool ok = ::FlushFileBuffers(temp.handle) != 0;
  // The close stands left of && so that it runs even when the flush failed.
  ok = ::CloseHandle(temp.handle) != 0 && ok;
  temp.handle = INVALID_HANDLE_VALUE;
  if (!ok) {
    discardTemp(temp);
    return false;
  }
  const std::wstring from = widePath(temp.path);
  const std::wstring to = widePath(target);
  // Without the replace flag the move itself fails when a target exists, so a file that appeared
  // after copyFile's own check is still left alone.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (replace) {
    // Set on the temporary file before the move, so the new file already carries them when it
    // appears under the target's name.
    const DWORD a = ::GetFileAttributesW(to.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(from.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
  }
  if (!::MoveFileExW(from.c_str(), to.c_str(), flags)) {
    discardTemp(temp);
    return false;
  }
  return true;
}

}  // namespace

bool fileExists(const std::string& path) {
  const DWORD a = attributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !::GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0 give 4294967296.
  const auto join = [](DWORD high, DWORD low) { return (uint64_t{high} << 32) | low; };
  return FileStamp{join(data.nFileSizeHigh, data.nFileSizeLow),
                   static_cast<int64_t>(join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime))};
}

bool dirExists(const std::string& path) {
  const DWORD a = attributesOf(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
  // first or a missing path would pass as a directory.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool entryExists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool createDirectory(const std::string& path) {
  if (path.empty()) return false;
  if (::CreateDirectoryW(widePath(path).c_str(), nullptr)) return true;
  // An existing directory counts as success, also one that another process made just now; a file
  // of that name does not.
  return dirExists(path);
}

bool removeFile(const std::string& path) {
  return !path.empty() && ::DeleteFileW(widePath(path).c_str()) != 0;
}

bool copyFile(const std::string& from, const std::string& to, bool overwrite) {
  if (!fileExists(from) || to.empty()) return false;
  if (!overwrite && entryExists(to)) return false;
  if (overwrite && readOnly(to)) return false;
  // The whole source is held in memory, and no temporary file exists yet if reading fails.
  const auto content = readFile(from);
  if (!content) return false;
  TempFile temp = createTempBeside(to);
  if (temp.handle == INVALID_HANDLE_VALUE) return false;
  if (!writeAll(temp.handle, *content)) {
    discardTemp(temp);
    return false;
  }
  return placeTemp(temp, to, overwrite);
}

bool moveFile(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || !entryExists(from)) return false;
  // COPY_ALLOWED lets the system copy and delete when the two paths lie on different volumes,
  // where a rename is impossible.
  return ::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
}

std::vector<std::string> listDirectory(const std::string& directory, std::string_view pattern) {
  std::vector<std::string> names;
  std::string dir = directory.empty() ? "." : directory;
  // Without the separator, "C:/data" would become the pattern "C:/data*" and find its siblings
  // instead of its content.
  if (!isPathSeparator(dir.back())) dir += '\\';
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(widePath(dir + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already delivered one entry, hence the test at the end; continue still
  // reaches that test and moves on.
  do {
    const std::string name = narrow(data.cFileName);
    if (name == "." || name == "..") continue;
    // Matched here, not by the system: it would also match the short 8.3 names.
    if (matchesWildcard(name, pattern)) names.push_back(name);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return names;
}

bool isAbsolutePath(std::string_view path) {
  // "C:\x" and "\\server" are absolute. "C:x" and "\x" are not, as they depend on the current
  // directory or drive.
  if (path.size() >= 3 && path[1] == ':' && isPathSeparator(path[2])) return true;
  return path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
}

std::optional<std::string> readFile(const std::string& path) {
  // Full sharing lets the file be read while another program has it open for writing, and does not
  // hinder its being renamed or deleted meanwhile.
  HANDLE file = ::CreateFileW(widePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      ::CloseHandle(file);
      return std::nullopt;
    }
    // A successful read of zero bytes marks the end of the file.
    if (n == 0) break;
    content.append(buffer, n);
  }
  ::CloseHandle(file);
  return content;
}

// Windows files have no permission bits: newFileMode has nothing to set.
bool writeFileAtomic(const std::string& path, std::string_view content, unsigned /*newFileMode*/) {
  if (path.empty()) return false;
  // A write-protected file stays as it is.
  if (readOnly(path)) return false;
  TempFile temp = createTempBeside(path);
  if (temp.handle == INVALID_HANDLE_VALUE) return false;
  if (!writeAll(temp.handle, content)) {
    discardTemp(temp);
    return false;
  }
  return placeTemp(temp, path, true);
}

}  // namespace kx::platform
