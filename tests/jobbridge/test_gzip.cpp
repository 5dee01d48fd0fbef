// The gzip wrapping: the target of ExtractGz comes from the gzip file's own
// name, never from its header; damaged files change nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/platform/fs.h"
#include "jobbridge/documents/documents.h"
#include "tests/support/temp_dir.h"

namespace kx::jobbridge {
namespace {

using kx::test::readBytes;
using kx::test::TempDir;
using kx::test::writeBytes;

// The umlaut, the euro sign and the final line feed show up any conversion of the text, because
// the results are compared byte for byte.
const std::string kXml = "<?xml version=\"1.0\"?><VelanoIIExport>Grüße €</VelanoIIExport>\n";

TEST(ExtractGz, TargetComesFromTheGzipFilesOwnName) {
  struct Case {
    const char* gzName;
    const char* memberName;
    const char* target;
  };
  // The target drops a .gz ending in any case and ends in one lower-case .xml: Tasks.XML.GZ
  // becomes Tasks.xml, not Tasks.XML.xml. Without a .gz ending, .xml is appended to the full name,
  // so tasks.xml gives tasks.xml.xml and the source is not overwritten.
  const Case cases[] = {
      {"tasks.xml.gz", "tasks.xml", "tasks.xml"},
      {"tasks.gz", "tasks.xml", "tasks.xml"},
      {"tasks.gz", "", "tasks.xml"},                      // stored without a name
      {"Tasks.XML.GZ", "tasks.xml", "Tasks.xml"},         // any extension case
      {"tasks.gz", "../../etc/evil.xml", "tasks.xml"},    // the header names no path
      {"tasks.gz", "/tmp/evil.xml", "tasks.xml"},
      {"anders.gz", "ganz-anders.xml", "anders.xml"},     // a member stored under another name
      {"paket", "paket.xml", "paket.xml"},                // no extension at all
      {"tasks.xml", "tasks.xml", "tasks.xml.xml"},        // gzip behind an .xml name: the file stays
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The gzip file lies one level down, so that a file written beside the folder would be noticed
    // by the count of dir.path() below.
    ASSERT_TRUE(platform::createDirectory(dir.file("in")));
    const std::string gz = dir.file("in/") + c.gzName;
    writeBytes(gz, Gzip(kXml, c.memberName));
    EXPECT_TRUE(IsGzipFile(gz)) << c.gzName;
    EXPECT_EQ(ExtractGz(gz), dir.file("in/") + c.target) << c.gzName;
    EXPECT_EQ(readBytes(dir.file("in/") + c.target), kXml) << c.gzName;
    // Nothing else appeared anywhere: only the gzip file and the target.
    EXPECT_EQ(platform::listDirectory(dir.file("in")).size(), std::string(c.gzName) == c.target ? 1u : 2u) << c.gzName;
    // The folder "in" is the single entry expected here.
    EXPECT_EQ(platform::listDirectory(dir.path()).size(), 1u) << c.gzName;
    EXPECT_TRUE(platform::fileExists(gz)) << c.gzName;
  }
}

TEST(ExtractGz, ReplacesAnOlderXmlBesideIt) {
  TempDir dir;
  writeBytes(dir.file("tasks.xml"), "alt");
  writeBytes(dir.file("tasks.gz"), Gzip(kXml, "tasks.xml"));
  EXPECT_EQ(ExtractGz(dir.file("tasks.gz")), dir.file("tasks.xml"));
  EXPECT_EQ(readBytes(dir.file("tasks.xml")), kXml);
}

TEST(ExtractGz, ReadsConcatenatedMembersAsOne) {
  TempDir dir;
  // The gzip format allows members to follow one another, each with its own header and trailer.
  // Reading that stopped after the first would return "<a>".
  writeBytes(dir.file("t.gz"), Gzip("<a>", "t.xml") + Gzip("</a>", "t.xml"));
  EXPECT_EQ(readBytes(ExtractGz(dir.file("t.gz"))), "<a></a>");
}

TEST(ExtractGz, DamagedFileChangesNothing) {
  const std::string good = Gzip(kXml, "tasks.xml");
  // A gzip file ends in eight bytes, the CRC and then the length, four bytes each. Thus flip(8)
  // changes the first byte of the CRC and flip(4) the first byte of the length. XOR with a nonzero
  // value is certain to change the byte.
  auto flip = [&](size_t fromEnd) {
    std::string b = good;
    b[b.size() - fromEnd] = static_cast<char>(b[b.size() - fromEnd] ^ 0x55);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // The cuts follow the layout of the file: two bytes are the magic alone, and size - 8 removes
  // exactly the trailer. The corrupt header replaces the third byte, the compression method, which
  // leaves the magic intact and so gets past the "not gzip" answer.
  const Case cases[] = {
      {"not gzip", kXml, "ist keine gzip-Datei"},
      {"empty", "", "ist keine gzip-Datei"},
      {"only the magic", good.substr(0, 2), "unvollständig"},
      {"truncated", good.substr(0, good.size() / 2), "unvollständig"},
      {"trailer missing", good.substr(0, good.size() - 8), "unvollständig"},
      {"wrong CRC", flip(8), "Prüfsumme (CRC) stimmt nicht"},
      {"wrong length", flip(4), "die Länge stimmt nicht"},
      {"corrupt header", good.substr(0, 2) + std::string(1, '\x07') + good.substr(3), "beschädigt"},
      {"garbage after the member", good + "Müll", "unerwartete Daten nach dem Ende"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeBytes(dir.file("tasks.xml"), "alt");
    writeBytes(dir.file("tasks.gz"), c.bytes);
    try {
      ExtractGz(dir.file("tasks.gz"));
      // Does not end the test, so the checks on the folder below still run for this case.
      ADD_FAILURE() << c.what << ": extracted";
    } catch (const DocumentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(dir.file("tasks.gz")), std::string::npos) << c.what;
    }
    EXPECT_EQ(readBytes(dir.file("tasks.xml")), "alt") << c.what;
    // The old XML and the gzip file are the two entries.
    EXPECT_EQ(platform::listDirectory(dir.path()).size(), 2u) << c.what << ": a temporary file was left";
  }
}

TEST(CompressToGz, ReplacesTheGzipFileAndKeepsTheXml) {
  TempDir dir;
  const std::string xml = dir.file("Übergabe.xml");
  writeBytes(xml, kXml);
  writeBytes(dir.file("Übergabe.gz"), "alt");
  // The .xml ending is replaced, not extended: the result is Übergabe.gz, not Übergabe.xml.gz.
  EXPECT_EQ(CompressToGz(xml), dir.file("Übergabe.gz"));
  EXPECT_EQ(readBytes(xml), kXml);
  // Has the gzip program check the file, so that writer and reader cannot merely agree with each
  // other. The command must be on the path of the machine running the test.
  EXPECT_EQ(std::system(("gzip -t '" + dir.file("Übergabe.gz") + "'").c_str()), 0);
  // The member is stored under the XML file's name (ISO 8859-1 in the header).
  const std::string gz = readBytes(dir.file("Übergabe.gz"));
  // The literal is split because a hex escape takes in every hex digit that follows, and the b and
  // e of "bergabe" are such digits.
  EXPECT_NE(gz.find("\xDC" "bergabe.xml"), std::string::npos);
  EXPECT_EQ(Gunzip(gz, "x"), kXml);
}

}  // namespace
}  // namespace kx::jobbridge
