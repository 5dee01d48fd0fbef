/*
 * Packs and unpacks gzip data in memory and wraps both for files. CompressToGz and ExtractGz read
 * the whole source, convert it completely and only then write the target, so a failed conversion
 * leaves the target untouched. Gunzip gathers its faults in a text and throws after zlib's state
 * has been released. The target names are derived from the source path alone.
 */
#include "jobbridge/documents/gzip.h"

#include <ctime>
#include <fstream>

#include <zlib.h>

#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"
#include "foundation/platform/text.h"
#include "jobbridge/documents/errors.h"

namespace kx::jobbridge {

namespace {

// More than this is taken for a damaged or hostile file rather than a document.
constexpr size_t kMaxExtractedSize = size_t(1) << 30;

// The path with the extension of its file name (from the last '.') replaced.
std::string changeExtension(const std::string& path, std::string_view extension) {
  const std::string name = platform::fileName(path);
  const size_t dot = name.rfind('.');
  // The dot is sought in the file name only, so one in a directory name does not count. For
  // "out/tasks.xml" the sizes are 13 and 9 and the dot is at 5, so the first 9 characters,
  // "out/tasks", stay.
  const std::string stem = dot == std::string::npos ? path : path.substr(0, path.size() - name.size() + dot);
  return stem + std::string(extension);
}

std::string withoutExtension(const std::string& path) { return changeExtension(path, ""); }

}  // namespace

bool IsGzipData(std::string_view bytes) {
  // The casts matter where char is signed: 0x8b would be negative there and never equal.
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

bool IsGzipFile(const std::string& path) {
  std::ifstream in(platform::fsPath(path), std::ios::binary);
  char head[2] = {};
  // A file shorter than two bytes fails the read and counts as no gzip file.
  return in.read(head, 2) && IsGzipData(std::string_view(head, 2));
}

std::string Gunzip(std::string_view bytes, const std::string& name) {
  if (!IsGzipData(bytes)) throw DocumentError("Die Datei " + name + " ist keine gzip-Datei.");
  z_stream z {};
  // Adding 16 makes zlib expect the gzip wrapping and check the CRC and length itself.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw DocumentError("Die Datei " + name + " kann nicht entpackt werden.");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char chunk[65536];
  std::string fault;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    const int rc = inflate(&z, Z_NO_FLUSH);
    // Taken over before the return code is looked at, since the last call of a member also
    // delivers output.
    out.append(chunk, sizeof chunk - z.avail_out);
    // Tested after each chunk, so the text passes the limit by at most 64 KB before it stops. The
    // message names 1024 MB.
    if (out.size() > kMaxExtractedSize) {
      fault = "Die gzip-Datei " + name + " entpackt zu mehr als " + std::to_string(kMaxExtractedSize >> 20) + " MB.";
      break;
    }
    if (rc == Z_STREAM_END) {
      if (z.avail_in == 0) break;
      // Another member follows; anything else after a member is damage.
      if (!IsGzipData(std::string_view(reinterpret_cast<const char*>(z.next_in), z.avail_in))) {
        fault = "Die gzip-Datei " + name + " ist beschädigt: unerwartete Daten nach dem Ende.";
        break;
      }
      // Starts the next member but keeps the remaining input, so its content is appended to the
      // same result.
      inflateReset(&z);
      continue;
    }
    if (rc == Z_OK) continue;
    // With no input left and no end reached, zlib can make no progress, which means the data were
    // cut short. The cases below are told apart by zlib's own message texts.
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      fault = "Die gzip-Datei " + name + " ist unvollständig (abgeschnitten).";
    } else if (rc == Z_DATA_ERROR && z.msg && std::string_view(z.msg) == "incorrect data check") {
      fault = "Die gzip-Datei " + name + " ist beschädigt: die Prüfsumme (CRC) stimmt nicht.";
    } else if (rc == Z_DATA_ERROR && z.msg && std::string_view(z.msg) == "incorrect length check") {
      fault = "Die gzip-Datei " + name + " ist beschädigt: die Länge stimmt nicht.";
    } else {
      fault = "Die gzip-Datei " + name + " ist beschädigt" + (z.msg ? std::string(" (") + z.msg + ")." : std::string("."));
    }
    break;
  }
  inflateEnd(&z);
  if (!fault.empty()) throw DocumentError(fault);
  return out;
}

std::string Gzip(std::string_view content, std::string_view memberName) {
  z_stream z {};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw DocumentError("Die gzip-Datei kann nicht erstellt werden.");
  // The header holds the member's name in ISO 8859-1, ended by a zero byte.
  std::string headerName = cp::ansi(memberName);
  gz_header header {};
  header.time = static_cast<uLong>(std::time(nullptr));
  header.os = 3;
  // zlib keeps only pointers to the header and the name, so both must live until the compression
  // is done.
  header.name = reinterpret_cast<Bytef*>(headerName.data());
  deflateSetHeader(&z, &header);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  z.avail_in = static_cast<uInt>(content.size());
  std::string out;
  char chunk[65536];
  int rc = Z_OK;
  do {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    // Z_OK here means the chunk was full and more output waits, so the loop goes on; Z_STREAM_END
    // is the only good ending.
    rc = deflate(&z, Z_FINISH);
    out.append(chunk, sizeof chunk - z.avail_out);
  } while (rc == Z_OK);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw DocumentError("Die gzip-Datei kann nicht erstellt werden.");
  return out;
}

std::string CompressToGz(const std::string& xmlPath) {
  const auto content = platform::readFile(xmlPath);
  if (!content) throw DocumentError("Die Datei " + xmlPath + " kann nicht gelesen werden.");
  const std::string gzPath = changeExtension(xmlPath, ".gz");
  if (!platform::writeFileAtomic(gzPath, Gzip(*content, platform::fileName(xmlPath))))
    throw DocumentError("Die Datei " + gzPath + " kann nicht geschrieben werden.");
  return gzPath;
}

std::string ExtractGz(const std::string& gzPath, std::string_view extension) {
  std::string target = changeExtension(withoutExtension(gzPath), extension);
  // Keeps the source from being overwritten: gzip data named tasks.xml would lose and regain its
  // extension, so the target becomes tasks.xml.xml.
  if (target == gzPath) target = gzPath + std::string(extension);
  const auto bytes = platform::readFile(gzPath);
  if (!bytes) throw DocumentError("Die Datei " + gzPath + " kann nicht gelesen werden.");
  const std::string content = Gunzip(*bytes, gzPath);
  if (!platform::writeFileAtomic(target, content))
    throw DocumentError("Die Datei " + target + " kann nicht geschrieben werden.");
  return target;
}

}  // namespace kx::jobbridge
