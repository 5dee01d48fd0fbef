// libFuzzer target for the gzip reading of exchange files.
//
// The input is unpacked in memory and as a file by ExtractGz. Bad data may
// only raise DocumentError; ExtractGz must write exactly what unpacking in
// memory gives, only to its target, and nothing at all when it fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/platform/fs.h"
#include "jobbridge/documents/gzip.h"
#include "jobbridge/documents/errors.h"

using namespace kx::jobbridge;

namespace {

std::string workDirectory() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kxfuzz_gz_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string unpacked;
  bool good = true;
  try {
    unpacked = Gunzip(bytes, "fuzz.gz");
  } catch (const DocumentError&) {
    good = false;
  }
  const std::string dir = workDirectory();
  const std::string gz = dir + "/paket.gz";
  const std::string xml = dir + "/paket.xml";
  std::filesystem::remove(xml);
  {
    std::ofstream out(gz, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  try {
    if (ExtractGz(gz) != xml || !good || kx::platform::readFile(xml) != unpacked) std::abort();
  } catch (const DocumentError&) {
    if (good || kx::platform::fileExists(xml)) std::abort();
  }
  if (kx::platform::listDirectory(dir).size() != (good ? 2u : 1u)) std::abort();
  return 0;
}
