// A plug-in's manifest: the bindings it brings, found beside its library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/events/events.h"
#include "host/events/plugins.h"

namespace {

namespace fs = std::filesystem;
using kx::ArgText;
using kx::host::EventBindings;
using kx::host::Plugins;

// A directory with a copy of the HostDemo library under another name, so
// that each case can give it a manifest of its own.
class ManifestDir : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X in the string's own buffer, so pattern afterwards holds the real
  // directory name, a different one for each test. The copy is stored as Probe.so although the
  // tests ask for Probe.dll; the lookup has to map one name to the other.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kxmanifestXXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy_file(fs::path(KX_BIN_DIR) / "HostDemo.so", dir_ / "Probe.so");
    plugins_.setSearchDirs({dir_.string()});
  }
  // Removes the copied library together with the manifests and subdirectories a test wrote.
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // loads it. An existing file of that name is replaced.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  // Gives one line per binding in stored order, in the notation of the manifest itself. A binding
  // without an encoding word prints none, which keeps it apart from utf16 and ansi.
  std::string bindingsOf(const EventBindings& bindings) {
    std::string out;
    for (const auto& b : bindings.all())
      out += b.event + (b.qualifier.empty() ? "" : " " + b.qualifier) + " = " + b.library + " " + b.exportName +
             (b.text == ArgText::Utf16 ? " utf16" : b.text == ArgText::Ansi ? " ansi" : "") + "\n";
    return out;
  }
  // The reason appendManifest gives, "" when it binds.
  std::string failureOf(const std::string& library) {
    // A new, empty set of bindings for each call keeps one refused manifest from affecting the
    // next.
    EventBindings bindings;
    try {
      bindings.appendManifest(plugins_, library);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }

  fs::path dir_;
  // Searches only the directory of this test, so a library that was not copied there, such as
  // Fehlt.dll, is not found.
  Plugins plugins_;
};

// The directory is kept and the ending .so is replaced by .bindings.cfg; a bare file name stays
// bare.
TEST(Manifest, LiesBesideTheLibraryUnderItsName) {
  EXPECT_EQ(kx::host::manifestFileOf("/opt/kx/bin/EditLedger.so"), "/opt/kx/bin/EditLedger.bindings.cfg");
  EXPECT_EQ(kx::host::manifestFileOf("Dispatch.so"), "Dispatch.bindings.cfg");
}

TEST_F(ManifestDir, BindsEveryLineInOrderAfterTheBindingsBefore) {
  write("Probe.bindings.cfg",
        "# Probe\nAfterChangeKennung = Probe.dll TellKennung ansi\n\nCommand Aktiv = Probe.dll ShowActive utf16\n"
        "CheckStatus = Probe.dll ConfirmEdit\n");
  EventBindings bindings;
  bindings.addLine("AfterPaste = Other.dll Paste");
  bindings.appendManifest(plugins_, "Probe.dll");
  EXPECT_EQ(bindingsOf(bindings),
            "AfterPaste = Other.dll Paste\n"
            "AfterChangeKennung = Probe.dll TellKennung ansi\n"
            "Command Aktiv = Probe.dll ShowActive utf16\n"
            "CheckStatus = Probe.dll ConfirmEdit\n");
  // Entry 1 is the first one from the manifest, since AfterPaste was added before. Its line is 2
  // because comment lines count, so a message can point to the place in the file.
  EXPECT_EQ(bindings.all()[1].line, 2);
}

TEST_F(ManifestDir, ALibraryNamedByPathIsCalledThere) {
  write("Probe.bindings.cfg", "AfterPaste = Probe.dll ShowActive ansi\n");
  const std::string path = (dir_ / "Probe.so").string();
  EventBindings bindings;
  // The Plugins object has no search directories, so the library can be found only through the
  // path itself. The binding then stores that path instead of the name Probe.dll used in the
  // manifest, and later calls go to the same file.
  bindings.appendManifest(Plugins{}, path);
  ASSERT_EQ(bindings.all().size(), 1u);
  EXPECT_EQ(bindings.all()[0].library, path);
}

TEST_F(ManifestDir, RefusesWhatItCannotBind) {
  const struct {
    const char* manifest;  // nullptr: none
    const char* library;
    std::string reason;
  } cases[] = {
      {nullptr, "Fehlt.dll", "Bibliothek Fehlt.dll nicht gefunden"},
      {nullptr, "Probe.dll", "Bibliothek Probe.dll bringt keine Bindungsdatei mit (" + (dir_ / "Probe.bindings.cfg").string() + ")"},
      {"AfterPaste = Other.dll Paste ansi\n", "Probe.dll",
       (dir_ / "Probe.bindings.cfg").string() + ", Zeile 1: bindet die Bibliothek Other.dll, nicht Probe.dll"},
      {"# gut\nAfterPaste = Probe.dll ShowActive ansi\nNachher = Probe.dll ShowActive\n", "Probe.dll",
       (dir_ / "Probe.bindings.cfg").string() + ", Zeile 3: unbekanntes Ereignis Nachher"},
      {"AfterPaste = Probe.dll ShowActive latin1\n", "Probe.dll",
       (dir_ / "Probe.bindings.cfg").string() + ", Zeile 1: Textkodierung utf16 oder ansi erwartet"},
      {"plugin Probe.dll\n", "Probe.dll", (dir_ / "Probe.bindings.cfg").string() + ", Zeile 1: '=' fehlt"},
  };
  for (const auto& c : cases) {
    // The manifest of the previous case must go first, or a case with nullptr would still find
    // one. Removing a file that does not exist is no error here.
    fs::remove(dir_ / "Probe.bindings.cfg");
    if (c.manifest) write("Probe.bindings.cfg", c.manifest);
    EXPECT_EQ(failureOf(c.library), c.reason) << (c.manifest ? c.manifest : "(kein Manifest)");
  }
}

TEST_F(ManifestDir, APluginLineOfTheBindingFileBindsTheManifest) {
  // The library is looked up beside the host and in the binding file's
  // directory; the parts of KXEvents.d look in the Verfahren directory.
  write("Probe.bindings.cfg", "AfterPaste = Probe.dll ShowActive ansi\n");
  write("KXEvents.cfg", "Command Vorher = Other.dll Vorher\nplugin EditLedger.dll\n");
  fs::create_directory(dir_ / "KXEvents.d");
  // The keyword is accepted in capitals and a comment may follow the library name.
  write("KXEvents.d/10-probe.cfg", "PLUGIN Probe.dll  # the sample's way\n");
  EventBindings bindings;
  bindings.loadWithParts((dir_ / "KXEvents.cfg").string());
  // One binding comes from the Vorher line and one from the Probe manifest, so more than three in
  // total means that EditLedger's manifest supplied at least two. Front and back then show that
  // the main file is read before its parts.
  ASSERT_GT(bindings.all().size(), 3u);
  EXPECT_EQ(bindings.all().front().exportName, "Vorher");
  EXPECT_EQ(bindings.all()[1].library, "EditLedger.dll");
  EXPECT_EQ(bindings.all()[1].text, ArgText::Utf16);
  EXPECT_EQ(bindings.all().back().library, "Probe.dll");

  write("KXEvents.d/20-fehlt.cfg", "\nplugin Fehlt.dll\n");
  try {
    bindings.loadWithParts((dir_ / "KXEvents.cfg").string());
    ADD_FAILURE() << "a missing plug-in is bound";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir_ / "KXEvents.d/20-fehlt.cfg").string() + ", Zeile 2: Bibliothek Fehlt.dll nicht gefunden");
  }
}

// An export listed in the manifest uses its own encoding word, or 8-bit text if it has none. An
// export that is not listed follows the first line: TellKennung gets utf16 from Command A. Without
// a manifest or a library the answer is Ansi.
TEST_F(ManifestDir, ADirectCallUsesTheEncodingTheManifestGives) {
  write("Probe.bindings.cfg",
        "Command A = Probe.dll ShowActive utf16\nCommand B = Probe.dll AskName ansi\nCommand C = Probe.dll IsPositive\n");
  // A second lookup on the build's own library directory, for the rows that use EditLedger and
  // HostDemo instead of the Probe copy.
  Plugins bin;
  bin.setSearchDirs({KX_BIN_DIR});
  const struct {
    const Plugins& plugins;
    const char* library;
    const char* exportName;
    ArgText text;
  } cases[] = {
      {bin, "EditLedger.dll", "OnTablePost", ArgText::Utf16},
      {bin, "EditLedger.dll", "CreateListToAssign", ArgText::Utf16},  // not bound: as the manifest's first line
      {bin, "HostDemo.dll", "ShowActive", ArgText::Ansi},
      {bin, "Fehlt.dll", "Irgendwas", ArgText::Ansi},
      {plugins_, "Probe.dll", "ShowActive", ArgText::Utf16},
      {plugins_, "Probe.dll", "AskName", ArgText::Ansi},
      {plugins_, "Probe.dll", "IsPositive", ArgText::Ansi},  // no word: 8-bit
      {plugins_, "Probe.dll", "TellKennung", ArgText::Utf16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kx::host::textEncodingOfCall(c.plugins, c.library, c.exportName), c.text)
        << c.library << " " << c.exportName;
  // The same call gave Utf16 a moment ago. With the manifest gone it must give Ansi, so the answer
  // may not come from a result remembered earlier.
  fs::remove(dir_ / "Probe.bindings.cfg");
  EXPECT_EQ(kx::host::textEncodingOfCall(plugins_, "Probe.dll", "ShowActive"), ArgText::Ansi);
}

}  // namespace
