// The Windows backends of the platform layer, run under Wine (or Windows):
// files through the wide API, positioned file access, the registry as the
// settings store, programs started with Windows command-line quoting,
// libraries, the user name, the user's secrets (data protection).
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/platform/codepage.h"
#include "foundation/platform/dynlib.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"
#include "foundation/platform/process.h"
#include "foundation/platform/random_file.h"
#include "foundation/platform/settings.h"
#include "foundation/platform/user.h"
#include "foundation/platform/user_secret.h"

namespace kx::platform {
namespace {

// Set in main before the tests run.
std::string g_self;  // this program, for the argument echo

// wchar_t has 16 bits on Windows, so the UTF-16 units are copied one to one and surrogate pairs
// stay intact.
std::wstring toWide(const std::string& utf8) {
  const std::u16string u = cp::utf8ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

std::string toUtf8(std::wstring_view w) { return cp::utf16ToUtf8(std::u16string(w.begin(), w.end())); }

// A fresh directory of its own below the temporary folder, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // The process id and the test's name keep runs side by side and tests of one run apart.
    // GetTempPathW ends its path with a backslash, and dir_ ends with one too, so tests append a
    // bare file name.
    dir_ = toUtf8(base) + "kxwin32_" + std::to_string(::GetCurrentProcessId()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
    ASSERT_TRUE(createDirectories(dir_));
  }
  // Clears only files directly in the directory; a test that made a subdirectory would leave it
  // behind, as RemoveDirectoryW takes empty directories only.
  void TearDown() override {
    for (const auto& name : listDirectory(dir_)) {
      // The attributes are reset first, because DeleteFileW refuses a read-only file and one test
      // leaves such a file.
      const std::wstring path = toWide(dir_ + name);
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(path.c_str());
    }
    ::RemoveDirectoryW(toWide(dir_).c_str());
  }
  std::string dir_;
};

using Files = TempDir;

TEST_F(Files, WrittenAtomicallyReadBackAndListedByTheirUnicodeNames) {
  const std::string name = "Übersicht äöß €.txt";
  const std::string path = dir_ + name;
  ASSERT_TRUE(writeFileAtomic(path, "eins"));
  ASSERT_TRUE(writeFileAtomic(path, "zwei"));  // replaces
  EXPECT_EQ(readFile(path).value_or("?"), "zwei");
  EXPECT_TRUE(fileExists(path));
  EXPECT_FALSE(dirExists(path));
  // Exactly the one file: no temporary file is left behind.
  EXPECT_EQ(listDirectory(dir_), std::vector<std::string>{name});
  // The pattern is matched without regard to case, as file names are on Windows.
  EXPECT_EQ(listDirectory(dir_, "*.TXT"), std::vector<std::string>{name});
  // Names differing in case name the same file here.
  EXPECT_EQ(readFile(entryInDirectory(dir_, "ÜBERSICHT ÄÖß €.TXT")).value_or("?"), "zwei");
}

// The name is written through one interface and read through the other, so both must mean the same
// file. A path made from the bare UTF-8 bytes would be read in the process's code page and could
// name a different one.
TEST_F(Files, StandardStreamsAndFilesystemReachUnicodeNamesThroughFsPath) {
  const std::string name = "Prüfbericht Münster €.txt";
  const std::string path = dir_ + name;
  { std::ofstream(fsPath(path), std::ios::binary) << "drei"; }
  EXPECT_EQ(readFile(path).value_or("?"), "drei");
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(fsPath(path), ec), 4u);
  EXPECT_EQ(utf8Path(fsPath(path).filename()), name);
  std::ifstream in(fsPath(path), std::ios::binary);
  std::string read;
  EXPECT_TRUE(std::getline(in, read));
  EXPECT_EQ(read, "drei");
}

// Both contents have four bytes, so only the time in the stamp can tell them apart, and it must be
// finer than a second. The short sleep lets the clock move on between the writes.
TEST_F(Files, StampSeesASecondWriteOfTheSameSizeWithinASecond) {
  const std::string path = dir_ + "TA_LIST.dbf";
  ASSERT_TRUE(writeFileAtomic(path, "aaaa"));
  const auto first = fileStamp(path);
  ASSERT_TRUE(first.has_value());
  ::Sleep(50);
  ASSERT_TRUE(writeFileAtomic(path, "bbbb"));
  const auto second = fileStamp(path);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->size, 4u);
  EXPECT_NE(first, second);
  // A missing file has no stamp, rather than one of size 0.
  EXPECT_EQ(fileStamp(dir_ + "fehlt.dbf"), std::nullopt);
}

TEST_F(Files, AReadOnlyFileIsNeverReplaced) {
  const std::string path = dir_ + "fest.txt";
  ASSERT_TRUE(writeFileAtomic(path, "alt"));
  ASSERT_TRUE(::SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  // An atomic write replaces the file as a whole instead of opening it for writing, so the
  // read-only attribute needs its own check here; the old content must survive the attempt.
  EXPECT_FALSE(writeFileAtomic(path, "neu"));
  EXPECT_FALSE(copyFile(path, path, true));
  EXPECT_EQ(readFile(path).value_or("?"), "alt");
}

TEST_F(Files, CopyKeepsAnExistingTargetUnlessToldToOverwrite) {
  const std::string from = dir_ + "a.txt", to = dir_ + "b.txt";
  ASSERT_TRUE(writeFileAtomic(from, "neu"));
  ASSERT_TRUE(writeFileAtomic(to, "alt"));
  EXPECT_FALSE(copyFile(from, to, false));
  EXPECT_EQ(readFile(to).value_or("?"), "alt");
  EXPECT_TRUE(copyFile(from, to, true));
  EXPECT_EQ(readFile(to).value_or("?"), "neu");
  // Permission to overwrite doesn't help when the source is missing; the call must report it.
  EXPECT_FALSE(copyFile(dir_ + "fehlt.txt", to, true));
}

TEST_F(Files, MoveReplacesTheTargetAndRemoveDeletes) {
  const std::string from = dir_ + "a.txt", to = dir_ + "b.txt";
  ASSERT_TRUE(writeFileAtomic(from, "neu"));
  ASSERT_TRUE(writeFileAtomic(to, "alt"));
  EXPECT_TRUE(moveFile(from, to));
  EXPECT_FALSE(entryExists(from));
  EXPECT_EQ(readFile(to).value_or("?"), "neu");
  EXPECT_TRUE(removeFile(to));
  // The second call finds nothing to delete and says so.
  EXPECT_FALSE(removeFile(to));
  EXPECT_FALSE(readFile(to).has_value());
}

// "C:relativ" has a drive but no root: Windows resolves it against the current directory of drive
// C, so it isn't absolute. Both kinds of slash count, and a path to a network share is absolute
// without a drive.
TEST(Paths, AbsoluteOnWindows) {
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {{"C:\\Daten\\a.txt", true}, {"c:/Daten", true}, {"\\\\server\\share\\a", true},
               {"C:relativ", false},       {"Daten\\a.txt", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << c.path;
}

using RandomFiles = TempDir;

TEST_F(RandomFiles, ReadAndWriteAtOffsetsShortAtTheEnd) {
  const std::string path = dir_ + "tabelle.dbf";
  RandomFile::Failure failure;
  std::string error;
  auto file = RandomFile::open(path, RandomFile::Mode::CreateNew, &failure, &error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(file->writeAt(0, "0123456789", 10, &error)) << error;
  // Overwrites the bytes at 4 and 5 in place, giving "0123ab6789"; the size stays 10, and four
  // bytes from offset 2 are "23ab".
  ASSERT_TRUE(file->writeAt(4, "ab", 2, &error)) << error;
  EXPECT_EQ(file->size(), 10);
  char buf[16] = {};
  EXPECT_EQ(file->readAt(2, buf, 4, &error), 4);
  EXPECT_EQ(std::string(buf, 4), "23ab");
  EXPECT_EQ(file->readAt(8, buf, 16, &error), 2);  // short at the end
  // Wholly past the end, a read gives 0 bytes and not a failure.
  EXPECT_EQ(file->readAt(20, buf, 4, &error), 0);
}

// Callers need the kind, not just the text, to tell a missing file from one that is already there.
// The directory case matters as a directory exists but can't be read as a file.
TEST_F(RandomFiles, OpenFailuresByKind) {
  RandomFile::Failure failure;
  std::string error;
  EXPECT_FALSE(RandomFile::open(dir_ + "fehlt.dbf", RandomFile::Mode::ReadOnly, &failure, &error));
  EXPECT_EQ(failure, RandomFile::Failure::NotFound);
  ASSERT_TRUE(writeFileAtomic(dir_ + "da.dbf", "x"));
  EXPECT_FALSE(RandomFile::open(dir_ + "da.dbf", RandomFile::Mode::CreateNew, &failure, &error));
  EXPECT_EQ(failure, RandomFile::Failure::Exists);
  EXPECT_FALSE(RandomFile::open(dir_, RandomFile::Mode::ReadOnly, &failure, &error));
  EXPECT_EQ(failure, RandomFile::Failure::IsDirectory);
  EXPECT_FALSE(error.empty());
}

// The settings store in the registry, below a key of this test that is
// deleted afterwards.
class Registry : public ::testing::Test {
 protected:
  // The process id in the key keeps runs side by side apart, and the settings of the real user are
  // never touched, as the store puts its keys below this root.
  void SetUp() override { root_ = "Software\\KartixTests\\" + std::to_string(::GetCurrentProcessId()); }
  // Deletes the key with everything below it, so each test starts with an empty store.
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, toWide(root_).c_str()); }
  std::string root_;
};

TEST_F(Registry, ValuesWrittenAndReadBackAsTexts) {
  SettingsStore store(root_);
  const std::string key = "Software\\nordvik\\kartix\\5.1\\VELANO";
  // Asked before the first write: reading must not create the key, and a missing value gives the
  // caller's default.
  EXPECT_FALSE(store.keyExists(key, "VL2Transaktionen"));
  EXPECT_EQ(store.readString(key, "VL2Transaktionen", "Pfad", "vorgabe"), "vorgabe");
  ASSERT_TRUE(store.writeString(key, "VL2Transaktionen", "Pfad", "C:\\Daten\\Übergabe\nzwei"));
  ASSERT_TRUE(store.writeInt(key, "VL2Transaktionen", "Anzahl", -42));
  ASSERT_TRUE(store.writeBool(key, "VL2Transaktionen", "Aktiv", true));
  EXPECT_TRUE(store.keyExists(key, "VL2Transaktionen"));
  // Section and value names are found in any case, and the line break inside the text comes back
  // unchanged.
  EXPECT_EQ(store.readString(key, "vl2transaktionen", "PFAD", ""), "C:\\Daten\\Übergabe\nzwei");
  EXPECT_EQ(store.readInt(key, "VL2Transaktionen", "Anzahl", 0), -42);
  EXPECT_TRUE(store.readBool(key, "VL2Transaktionen", "Aktiv", false));
  // Pfad, Anzahl and Aktiv; the integer and the truth value are listed beside the text.
  EXPECT_EQ(store.valueNames(key, "VL2Transaktionen").size(), 3u);
  EXPECT_TRUE(store.deleteValue(key, "VL2Transaktionen", "Anzahl"));
  EXPECT_FALSE(store.valueExists(key, "VL2Transaktionen", "Anzahl"));
  // A name with "=" in it is refused, and so is a value with neither key nor section.
  EXPECT_FALSE(store.writeString(key, "VL2Transaktionen", "a=b", "x"));
  EXPECT_FALSE(store.writeString("", "", "Name", "x"));
}

// Reading back through the store would only show that it agrees with itself; another program has
// to find the value at the expected place under HKEY_CURRENT_USER.
TEST_F(Registry, AValueIsInTheRealRegistryWhereRegFindsIt) {
  SettingsStore store(root_);
  ASSERT_TRUE(store.writeString("Software\\nordvik\\kartix\\5.1\\VELANO", "VL2Export", "Zielordner",
                                "D:\\Übergabe"));
  // reg.exe exports the key as a UTF-16 .reg file.
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::string file = toUtf8(temp) + "kxwin32_" + std::to_string(::GetCurrentProcessId()) + ".reg";
  wchar_t system[MAX_PATH];
  ::GetSystemDirectoryW(system, MAX_PATH);
  // The full path is made of the test's root, the key and the section, in this order.
  const std::string key = "HKCU\\" + root_ + "\\Software\\nordvik\\kartix\\5.1\\VELANO\\VL2Export";
  // "/y" overwrites an existing file without asking; a question would leave the test waiting for
  // an answer.
  ASSERT_TRUE(execAndWait(toUtf8(system) + "\\reg.exe", {"export", key, file, "/y"}));
  const std::string exported = readFile(file).value_or("");
  removeFile(file);
  ASSERT_GE(exported.size(), 2u);
  // The first two bytes are the byte order mark; the rest is read as 16-bit units, whose byte
  // order is the processor's own.
  const std::u16string text(reinterpret_cast<const char16_t*>(exported.data() + 2), (exported.size() - 2) / 2);
  const std::string utf8 = cp::utf16ToUtf8(text);
  // A .reg file writes each backslash twice, and the C++ literal doubles them again, hence four
  // here for one in the value.
  EXPECT_NE(utf8.find("\"Zielordner\"=\"D:\\\\Übergabe\""), std::string::npos) << utf8;
}

// The program starts itself with --echo-args, and the child writes the arguments it received to a
// file. That checks the quoting against the system's own splitting of a command line, not against
// a copy of its rules.
TEST(Programs, ArgumentsArriveAsGivenByTheWindowsRules) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::string out = toUtf8(temp) + "kxwin32_args_" + std::to_string(::GetCurrentProcessId()) + ".txt";
  // Each argument tries one rule: blanks and the empty text need quotes, an inner quote needs a
  // backslash before it, and backslashes count as escapes only in front of a quote. So the two in
  // "a\\b" must arrive as two, and the one at the end of a path must not swallow a closing quote.
  const std::vector<std::string> args = {"zwei Wörter", "", "mit \"Anführung\"", "C:\\Pfad\\",
                                         "a\\\\b", "\\\"", "ende\\"};
  std::vector<std::string> call = {"--echo-args", out};
  call.insert(call.end(), args.begin(), args.end());
  ASSERT_TRUE(execAndWait(g_self, call));
  const std::string got = readFile(out).value_or("");
  removeFile(out);
  std::string expected;
  // None of the arguments contains a line break, so one line for each is unambiguous; the empty
  // one gives an empty line.
  for (const auto& a : args) expected += a + "\n";
  EXPECT_EQ(got, expected);
}

TEST(Programs, AMissingProgramIsReported) {
  EXPECT_FALSE(execAndWait("C:\\gibt\\es\\nicht.exe", {}));
  // exec too must report that the program could not be started.
  EXPECT_FALSE(exec("C:\\gibt\\es\\nicht.exe", {}));
  EXPECT_FALSE(execAndWait("", {}));
}

TEST(Libraries, LoadedByPathWithExportsByName) {
  wchar_t system[MAX_PATH];
  ::GetSystemDirectoryW(system, MAX_PATH);
  std::string error;
  auto lib = Library::load(toUtf8(system) + "\\kernel32.dll", &error);
  ASSERT_TRUE(lib) << error;
  EXPECT_NE(lib->symbol("GetTickCount"), nullptr);
  EXPECT_EQ(lib->symbol("GibtEsNicht"), nullptr);
  EXPECT_FALSE(Library::load("C:\\gibt\\es\\nicht.dll", &error));
  EXPECT_FALSE(error.empty());
  // A bare file name comes back as it is, without a directory put before it.
  EXPECT_EQ(resolveLibraryFile("EditLedger.dll"), "EditLedger.dll");
  EXPECT_EQ(processSymbol("kxGibtEsNicht"), nullptr);
}

TEST(User, LogonNameFromTheSystem) {
  // The longest user name has 256 characters; one more is for the terminating null.
  wchar_t buffer[257];
  DWORD size = 257;
  ASSERT_TRUE(::GetUserNameW(buffer, &size));
  // On return size counts the terminating null, which the comparison must leave out.
  EXPECT_EQ(currentUserName(), toUtf8(std::wstring_view(buffer, size - 1)));
  EXPECT_FALSE(currentUserName().empty());
}

// Where the encrypted data begins in a protected blob (the system's layout:
// a fixed header up to the description, then length-prefixed fields).
size_t encryptedDataOffset(const std::string& b) {
  // Reads a little-endian length. Beyond the end it gives the size of the blob, which pushes the
  // position past the end, where the last line of the function catches it.
  auto u32 = [&](size_t at) {
    return at + 4 <= b.size() ? static_cast<size_t>(static_cast<unsigned char>(b[at])) |
                                    static_cast<size_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
                                    static_cast<size_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
                                    static_cast<size_t>(static_cast<unsigned char>(b[at + 3])) << 24
                              : b.size();
  };
  // 4 + 16 + 4 + 16 + 4 bytes; the id of the master key thus lies at 24 to 39.
  size_t at = 44;                // version, provider, master key version and id, flags
  at += 4 + u32(at);             // description
  at += 8;                       // cipher and its key length
  at += 4 + u32(at);             // salt
  at += 4 + u32(at);             // HMAC key
  at += 8;                       // hash and its length
  at += 4 + u32(at);             // second HMAC key
  // The limit keeps the index valid even if the blob is laid out differently; in that case the
  // last byte is meant. The blob must not be empty, or size() - 1 would wrap around.
  return std::min(at + 4, b.size() - 1);  // after the data's length
}

// Wine's data protection is not the system's: it keeps no master key per user.
bool underWine() {
  // ntdll.dll is loaded in every process, so the handle is there without loading it; Wine's
  // exports this function, the one of Windows doesn't.
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The protected text's bytes (after "dp1:") changed by edit, encoded again.
template <class Edit>
std::string editProtected(const std::string& text, Edit edit) {
  const std::string body = text.substr(4);
  // Called twice, as usual for these functions: without a buffer the call gives the size needed,
  // then it fills the buffer.
  DWORD size = 0;
  ::CryptStringToBinaryA(body.data(), static_cast<DWORD>(body.size()), CRYPT_STRING_BASE64, nullptr, &size,
                         nullptr, nullptr);
  std::string bytes(size, '\0');
  ::CryptStringToBinaryA(body.data(), static_cast<DWORD>(body.size()), CRYPT_STRING_BASE64,
                         reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr);
  // edit may change bytes but not their number, since the size asked for below is still that of
  // the decoded data.
  edit(bytes);
  // Without the second flag the encoder would break the text into lines, and a protected text has
  // to stay on one.
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  ::CryptBinaryToStringA(reinterpret_cast<const BYTE*>(bytes.data()), size, flags, nullptr, &size);
  // The size first returned includes the terminating null, the one after the second call doesn't;
  // the resize below cuts it off.
  std::string out(size, '\0');
  ::CryptBinaryToStringA(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), flags,
                         out.data(), &size);
  out.resize(size);
  return "dp1:" + out;
}

TEST(UserSecrets, ProtectedByTheSystemAndOpenedAgainByTheSameUser) {
  const UserSecret secret("", "checkin");
  EXPECT_EQ(secret.keyPath(), "");  // the system keeps the key: no key file
  // The 300 characters give a Base64 text long enough that an encoder left to its default would
  // wrap it, which the check for line breaks would show.
  for (const std::string& clear : {std::string("geh eim\"$(touch x);"), std::string("Kennwort mit Ümlaut ß"),
                                  std::string("a"), std::string(300, 'x')}) {
    const std::string text = secret.protect(clear);
    EXPECT_EQ(text.rfind("dp1:", 0), 0u) << text;
    // A very short clear text such as "a" may turn up in the Base64 by chance, so it isn't
    // searched for.
    if (clear.size() > 4) {
      EXPECT_EQ(text.find(clear), std::string::npos);
    }
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(secret.unprotect(text), clear);
    EXPECT_EQ(UserSecret("Software\\Anderswo", "checkin").unprotect(text), clear);  // the root holds no key
  }
  // An empty text stays empty in both directions, without the prefix.
  EXPECT_EQ(secret.protect(""), "");
  EXPECT_EQ(secret.unprotect(""), "");
}

// Each refusal must come as nullopt, not as an exception or a garbled text. One bit is flipped
// with XOR in the changed blobs, so the byte is sure to differ whatever it was.
TEST(UserSecrets, TextsNotProtectedForThisUserAndPurposeAreRefused) {
  const UserSecret secret("", "checkin");
  const std::string text = secret.protect("geheim");
  const struct {
    const char* what;
    std::string text;
  } refused[] = {
      {"clear text", "geheim"},
      {"sealed on Linux", "sb1:" + text.substr(4)},
      {"not base64", "dp1:**kein base64**"},
      {"too short", "dp1:AAAA"},
      {"prefix alone", "dp1:"},
      {"another purpose", UserSecret("", "anderes").protect("geheim")},
      {"last byte changed", editProtected(text, [](std::string& b) { b.back() ^= 0x01; })},
      {"encrypted data changed", editProtected(text, [](std::string& b) { b[encryptedDataOffset(b)] ^= 0x40; })},
  };
  for (const auto& c : refused) EXPECT_EQ(secret.unprotect(c.text), std::nullopt) << c.what;
  // The unchanged text still opens, so the refusals above come from the changes and not from a
  // secret that opens nothing.
  EXPECT_EQ(secret.unprotect(text), "geheim");
}

TEST(UserSecrets, ATextOfAnotherUsersMasterKeyIsRefused) {
  if (underWine()) GTEST_SKIP() << "Wine's data protection keeps no master key per user";
  // The blob names the master key it was made with (bytes 24..39); a text
  // made under another user's key does not open for this user.
  const UserSecret secret("", "checkin");
  // Stands in for a second user account: XOR with a value other than zero alters each byte of the
  // id, so the blob names a master key this user doesn't have.
  const std::string foreign = editProtected(secret.protect("geheim"), [](std::string& b) {
    for (size_t i = 24; i < 40; ++i) b[i] = static_cast<char>(b[i] ^ 0x5a);
  });
  EXPECT_EQ(secret.unprotect(foreign), std::nullopt);
}

// --echo-args FILE ARGS...: writes the arguments as Windows split this
// program's command line, one per line, to FILE.
int echoArguments() {
  int argc = 0;
  // Splits the wide command line itself, as the narrow argv of main is in the process's code page
  // and could lose characters.
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  // 2 means a wrong call, 1 below a file that could not be written; execAndWait in the test
  // expects success.
  if (!argv || argc < 3) return 2;
  std::string text;
  // Entries 0 to 2 are the program, --echo-args and the file.
  for (int i = 3; i < argc; ++i) text += toUtf8(argv[i]) + "\n";
  const bool ok = writeFileAtomic(toUtf8(argv[2]), text);
  ::LocalFree(argv);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kx::platform

int main(int argc, char** argv) {
  // Must come before the tests are started: a child that ran them would start itself again, and so
  // on without end.
  if (argc >= 2 && std::string(argv[1]) == "--echo-args") return kx::platform::echoArguments();
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The full path of this program, so that the child is found whatever the current directory is.
  kx::platform::g_self = kx::platform::toUtf8(self);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
