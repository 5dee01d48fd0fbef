#pragma once
// Names and places of an exchange set: all members in one folder D share a
// file-name prefix P of at most six characters. The export derives P from
// the name the user types; the import finds the members of a set without
// regard to case (the export writes Mai201t.dbf, the import looks for the
// lower-cased mai201t.dbf).
#include <optional>
#include <string>
#include <vector>

namespace kx::editledger {

// The number of characters (code points) of UTF-8 text: the widths of the
// exchange's dBase fields count characters.
size_t CharacterCount(const std::string& text);
// Texts joined by the separator, for messages that name several.
std::string JoinTexts(const std::vector<std::string>& texts, const std::string& separator);

// Longest path the host takes for its exchange files (bytes, ANSI).
constexpr size_t cMaxHostPath = 255;

// The prefix of an export file name: its extension dropped (Mai2017.xml ->
// Mai2017), then the first six characters (Mai201). A German message when
// the name cannot give a set: empty, a blank, a point left in it.
struct TExportPrefix {
  std::string prefix;
  std::string error;  // empty when the prefix is fit
};
TExportPrefix ExportPrefix(const std::string& fileName);

// The host's exchange paths are ANSI texts of at most 255 bytes: a German
// message naming the folder when path (UTF-8) does not fit; empty when it does.
std::string HostPathFault(const std::string& path, const std::string& folder);

// The path of a member in the folder (ending with a separator): the name as
// given, or an existing entry whose name differs only in case.
std::string MemberPath(const std::string& folder, const std::string& name);

// Geodata members of prefix P that exist in the folder (the host's format
// 10: P + a two-letter mark + ".shp" with its companions).
std::vector<std::string> GeodataMembers(const std::string& folder, const std::string& prefix);

}  // namespace kx::editledger
