#pragma once
// INI files with the rules of Windows private-profile files (applicat.ini,
// KXProjekt.kxp, ObjRpCfg.ini, .tid files):
// - sections and keys are compared without regard to case; the first section
//   of a name and the first key of a name in it count, later ones are ignored;
// - values are trimmed, and one pair of enclosing quotes ("..." or '...') is
//   removed; lines starting with ';' are comments;
// - a missing file, section or key gives the default;
// - writes keep everything else of the file (comments, order, other
//   sections) and replace the file atomically, so it is never half-written.
// Encoding: a file that is valid UTF-8 (with or without byte-order mark) is
// read and written as UTF-8, any other as Windows-1252; a new or pure-ASCII
// file is written in the encoding given to the constructor (Windows-1252
// unless told otherwise). Lines end with CR LF unless the file used LF only.
// Names and values in this interface are UTF-8. Each call reads the file
// anew, so changes by others are seen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::platform {

class IniFile {
 public:
  enum class Encoding { Windows1252, Utf8 };

  explicit IniFile(std::string path, Encoding newFileEncoding = Encoding::Windows1252);

  const std::string& path() const { return path_; }

  std::string readString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // The value as an integer; a missing key or a value that is no integer
  // gives the default.
  int32_t readInt(const std::string& section, const std::string& key, int32_t defaultValue) const;
  // The trimmed value; with unquote false enclosing quotes are kept.
  std::optional<std::string> value(const std::string& section, const std::string& key,
                                   bool unquote = true) const;

  // Writes key=value into the section (creating either as needed). Line
  // breaks in the value become blanks, as a value is one line. Fails for a
  // section name with ']' or a line break, a key that is empty, holds '=' or
  // a line break, or begins with '[' or ';', and when the file cannot be written.
  bool writeString(const std::string& section, const std::string& key, const std::string& value);
  bool writeInt(const std::string& section, const std::string& key, int32_t value);
  // Removes the key's line (true when it was there and the file was written).
  bool deleteKey(const std::string& section, const std::string& key);
  // Removes the first section of that name with all its lines.
  bool eraseSection(const std::string& section);

  // Section names in file order, each name once (as first spelled).
  std::vector<std::string> sections() const;
  // Key names of the section in file order, each once.
  std::vector<std::string> keys(const std::string& section) const;
  bool sectionExists(const std::string& section) const;
  bool keyExists(const std::string& section, const std::string& key) const;

 private:
  std::string path_;
  Encoding newFileEncoding_;
};

}  // namespace kx::platform
