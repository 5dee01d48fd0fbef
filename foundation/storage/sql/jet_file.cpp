/*
 * Recognises Access files by the signature in their header and builds the ODBC connection string
 * that opens them. Values are quoted on the way in, so that a path containing a semicolon stays
 * one value.
 */
#include "foundation/storage/sql/jet_file.h"

#include <cstdlib>
#include <cstring>

#include "foundation/platform/random_file.h"

namespace kx::sql {

// The driver this system's Access files are opened with (jet_driver_*.cpp).
const char* systemJetDriver();

bool isJetFile(const std::string& path) {
  using platform::RandomFile;
  RandomFile::Failure failure = RandomFile::Failure::None;
  std::string error;
  const auto file = RandomFile::open(path, RandomFile::Mode::ReadOnly, &failure, &error);
  if (!file) return false;
  // Four leading bytes plus the 15 of the signature; a shorter file fails the read and is not Jet.
  char header[19] = {};
  if (file->readAt(0, header, sizeof header, &error) != static_cast<int64_t>(sizeof header)) return false;
  return std::memcmp(header + 4, "Standard Jet DB", 15) == 0 || std::memcmp(header + 4, "Standard ACE DB", 15) == 0;
}

std::string jetDriverName() {
  const char* chosen = std::getenv("KX_ACCESS_ODBC_DRIVER");
  // A variable that is set but empty counts as unset.
  return chosen && *chosen ? chosen : systemJetDriver();
}

std::string connectionValue(const std::string& value) {
  // Empty values and those with outer blanks are braced too, to keep them exact.
  const bool plain = value.find_first_of(";{}=") == std::string::npos && !value.empty() && value.front() != ' ' &&
                     value.back() != ' ';
  return plain ? value : bracedConnectionValue(value);
}

std::string bracedConnectionValue(const std::string& value) {
  std::string out = "{";
  for (char c : value) {
    out += c;
    // a}b becomes {a}}b}.
    if (c == '}') out += '}';
  }
  return out + "}";
}

std::string jetConnectionString(const std::string& path, OpenMode mode) {
  std::string s = "Driver=" + bracedConnectionValue(jetDriverName()) + ";DBQ=" + connectionValue(path) + ";";
  if (mode == OpenMode::ReadOnly) s += "ReadOnly=1;";
  return s;
}

}  // namespace kx::sql
