/*
 * Reads and edits INI files while keeping the lines it does not change, comments and blank ones
 * included. Each call loads the file afresh into a Document of parsed lines, finds its section and
 * key there by folded name, and, when it changes something, writes the whole document back through
 * writeFileAtomic. An IniFile therefore holds only the path and a fallback encoding, and a later
 * call sees what others have written since. Nothing here locks the file between load and save.
 */
#include "foundation/platform/ini.h"

#include <algorithm>

#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"

namespace kx::platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Both the original text and its parsed form are kept. save writes only text, so a changed line
// must be built anew with parseLine, or the two would disagree.
struct Line {
  enum class Kind { Other, Section, Key };
  // Blank lines, comments and lines that are neither section nor key stay Other: searches pass
  // over them, and save writes them back.
  Kind kind = Kind::Other;
  std::string text;    // the whole line (UTF-8, without line end)
  std::string name;    // section or key name as spelled, trimmed
  std::string folded;  // name folded for comparison
  std::string value;   // key lines: the trimmed value
};

struct Document {
  std::vector<Line> lines;
  IniFile::Encoding encoding = IniFile::Encoding::Windows1252;
  bool bom = false;
  // A file that does not exist yet gets Windows line ends.
  bool crlf = true;
};

Line parseLine(std::string text) {
  Line line;
  line.text = std::move(text);
  const std::string trimmed = trimText(line.text);
  if (trimmed.empty() || trimmed.front() == ';') return line;
  if (trimmed.front() == '[') {
    const size_t close = trimmed.find(']');
    line.kind = Line::Kind::Section;
    // "[Main] x" gives "Main": the bracket is at 5, so 4 characters from position 1 are taken.
    // Without a closing bracket the rest of the line is the name.
    line.name = trimText(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    line.folded = foldCase(line.name);
    return line;
  }
  // The first '=' divides the line, so "a = b=c ; d" has the key "a" and the value "b=c ; d"; a
  // semicolon after a value does not start a comment.
  const size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return line;
  line.name = trimText(trimmed.substr(0, eq));
  if (line.name.empty()) return line;
  line.kind = Line::Kind::Key;
  line.folded = foldCase(line.name);
  line.value = trimText(trimmed.substr(eq + 1));
  return line;
}

Document load(const std::string& path, IniFile::Encoding fallback) {
  Document doc;
  doc.encoding = fallback;
  auto bytes = readFile(path);
  // A file that cannot be read gives a document without lines in the fallback encoding, so lookups
  // simply find nothing.
  if (!bytes) return doc;
  std::string_view content(*bytes);
  if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    doc.bom = true;
    doc.encoding = IniFile::Encoding::Utf8;
    content.remove_prefix(kUtf8Bom.size());
  } else {
    // Pure ASCII reads the same in both encodings and so proves neither; the fallback stays and
    // decides how a later umlaut is written. Any higher byte lets the content decide: valid UTF-8
    // is taken as such, the rest as Windows-1252.
    bool ascii = true;
    for (char c : content) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        ascii = false;
        break;
      }
    }
    if (!ascii) doc.encoding = cp::isValidUtf8(content) ? IniFile::Encoding::Utf8 : IniFile::Encoding::Windows1252;
  }
  const size_t firstLf = content.find('\n');
  // The first line end speaks for the whole file, so a file with mixed ends is saved with one
  // kind. Without any line end, CRLF is assumed.
  doc.crlf = firstLf == std::string_view::npos || (firstLf > 0 && content[firstLf - 1] == '\r');
  const std::string text = doc.encoding == IniFile::Encoding::Utf8 ? std::string(content) : cp::toUtf8(content);
  size_t start = 0;
  // A line end at the very end of the text opens no further line: "a\n\nb\n" gives "a", "" and
  // "b".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t lineEnd = end;
    if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
    doc.lines.push_back(parseLine(text.substr(start, lineEnd - start)));
    start = end + 1;
  }
  return doc;
}

bool save(const std::string& path, const Document& doc) {
  std::string text;
  const char* eol = doc.crlf ? "\r\n" : "\n";
  for (const auto& line : doc.lines) {
    text += line.text;
    // The last line gets a line end too, even if the file had none there.
    text += eol;
  }
  std::string bytes;
  if (doc.encoding == IniFile::Encoding::Utf8) {
    if (doc.bom) bytes = kUtf8Bom;
    bytes += text;
  } else {
    bytes = cp::fromUtf8(text);
  }
  return writeFileAtomic(path, bytes);
}

// Index of the first section of that name, or npos.
size_t findSection(const Document& doc, const std::string& foldedSection) {
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    // When a section occurs twice, the first one serves for both reading and writing, and keys in
    // the later one are not seen.
    if (doc.lines[i].kind == Line::Kind::Section && doc.lines[i].folded == foldedSection) return i;
  }
  return std::string::npos;
}

// One past the last line of the section that starts at header.
size_t sectionEnd(const Document& doc, size_t header) {
  size_t i = header + 1;
  while (i < doc.lines.size() && doc.lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

// Index of the first key line of that name in the section, or npos.
size_t findKey(const Document& doc, size_t header, const std::string& foldedKey) {
  const size_t end = sectionEnd(doc, header);
  for (size_t i = header + 1; i < end; ++i) {
    // The kind must be tested as well, because Other lines have an empty folded name and would
    // match an empty key.
    if (doc.lines[i].kind == Line::Kind::Key && doc.lines[i].folded == foldedKey) return i;
  }
  return std::string::npos;
}

std::string unquoted(const std::string& value) {
  // The length test keeps a single quote character from counting as both ends. One pair is removed
  // at most, and the two quotes must be alike.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool validSection(const std::string& section) {
  // These characters would not survive a reload: "a]b" would come back as the section "a", and a
  // line break would split the header.
  return !section.empty() && section.find_first_of("]\r\n") == std::string::npos;
}

bool validKey(const std::string& key) {
  // A key "a=b" would be read back as "a", and a leading '[' or ';' would turn the line into a
  // section or a comment.
  return !key.empty() && key.find_first_of("=\r\n") == std::string::npos && key.front() != '[' &&
         key.front() != ';';
}

std::string oneLineValue(const std::string& value) {
  // The value ends at its first NUL. Line breaks become blanks, since a value such as "x\n[y]"
  // would otherwise add a section of its own.
  std::string out = value.substr(0, value.find('\0'));
  for (auto& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// The names of the lines of a kind in [from, to), each once, as first spelled.
std::vector<std::string> uniqueNames(const Document& doc, size_t from, size_t to, Line::Kind kind) {
  std::vector<std::string> names;
  std::vector<std::string> seen;
  for (size_t i = from; i < to; ++i) {
    const Line& line = doc.lines[i];
    // Compared by folded name, so "Main" and "MAIN" are listed once, in the spelling that comes
    // first.
    if (line.kind != kind || std::find(seen.begin(), seen.end(), line.folded) != seen.end()) continue;
    seen.push_back(line.folded);
    names.push_back(line.name);
  }
  return names;
}

}  // namespace

IniFile::IniFile(std::string path, Encoding newFileEncoding)
    : path_(std::move(path)), newFileEncoding_(newFileEncoding) {}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key,
                                          bool unquote) const {
  const Document doc = load(path_, newFileEncoding_);
  const size_t header = findSection(doc, foldCase(trimText(section)));
  if (header == std::string::npos) return std::nullopt;
  const size_t line = findKey(doc, header, foldCase(trimText(key)));
  if (line == std::string::npos) return std::nullopt;
  // A key with nothing after '=' yields an empty string and not nullopt, so readString returns
  // that and not its default.
  return unquote ? unquoted(doc.lines[line].value) : doc.lines[line].value;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  auto found = value(section, key);
  return found ? *found : defaultValue;
}

int32_t IniFile::readInt(const std::string& section, const std::string& key, int32_t defaultValue) const {
  auto found = value(section, key);
  if (!found) return defaultValue;
  // The default also stands in for a value that parseInt32 does not accept.
  return parseInt32(*found).value_or(defaultValue);
}

bool IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string s = trimText(section);
  const std::string k = trimText(key);
  // Checked before anything is loaded, so a refused name leaves the file untouched.
  if (!validSection(s) || !validKey(k)) return false;
  Document doc = load(path_, newFileEncoding_);
  const std::string v = oneLineValue(value);
  const size_t header = findSection(doc, foldCase(s));
  if (header == std::string::npos) {
    doc.lines.push_back(parseLine("[" + s + "]"));
    doc.lines.push_back(parseLine(k + "=" + v));
    return save(path_, doc);
  }
  const size_t line = findKey(doc, header, foldCase(k));
  if (line != std::string::npos) {
    // The key keeps the file's spelling, but the line is rebuilt without blanks around '=':
    // writing 2 to "Name = 1" gives "Name=2".
    doc.lines[line] = parseLine(doc.lines[line].name + "=" + v);
    return save(path_, doc);
  }
  // A new key goes after the section's last non-empty line, before the blank
  // lines that separate it from the next section.
  size_t insertAt = sectionEnd(doc, header);
  while (insertAt > header + 1 && trimText(doc.lines[insertAt - 1].text).empty()) --insertAt;
  // With the header at 0, a key at 1, a blank line at 2 and the next section at 3, the new line
  // goes in at 2. In a section of blank lines only, it follows the header directly.
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), parseLine(k + "=" + v));
  return save(path_, doc);
}

bool IniFile::writeInt(const std::string& section, const std::string& key, int32_t value) {
  return writeString(section, key, std::to_string(value));
}

bool IniFile::deleteKey(const std::string& section, const std::string& key) {
  Document doc = load(path_, newFileEncoding_);
  const size_t header = findSection(doc, foldCase(trimText(section)));
  if (header == std::string::npos) return false;
  const size_t line = findKey(doc, header, foldCase(trimText(key)));
  if (line == std::string::npos) return false;
  // Only the first line of that name goes; a second one in the section is then the one that
  // lookups find.
  doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(line));
  return save(path_, doc);
}

bool IniFile::eraseSection(const std::string& section) {
  Document doc = load(path_, newFileEncoding_);
  const size_t header = findSection(doc, foldCase(trimText(section)));
  if (header == std::string::npos) return false;
  // Everything up to the next header goes with the section, including its comments and blank
  // lines.
  doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(header),
                  doc.lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(doc, header)));
  return save(path_, doc);
}

std::vector<std::string> IniFile::sections() const {
  const Document doc = load(path_, newFileEncoding_);
  return uniqueNames(doc, 0, doc.lines.size(), Line::Kind::Section);
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  const Document doc = load(path_, newFileEncoding_);
  const size_t header = findSection(doc, foldCase(trimText(section)));
  if (header == std::string::npos) return {};
  // An unknown section and a section without keys both give an empty list; sectionExists tells
  // them apart.
  return uniqueNames(doc, header + 1, sectionEnd(doc, header), Line::Kind::Key);
}

bool IniFile::sectionExists(const std::string& section) const {
  const Document doc = load(path_, newFileEncoding_);
  return findSection(doc, foldCase(trimText(section))) != std::string::npos;
}

bool IniFile::keyExists(const std::string& section, const std::string& key) const {
  // Only presence matters here, so the quotes are left alone and an empty value still counts as
  // existing.
  return value(section, key, false).has_value();
}

}  // namespace kx::platform
