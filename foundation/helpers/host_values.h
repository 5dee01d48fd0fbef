#pragma once
// Helpers over the host API: attribute values of the active record, simple
// queries, object identifiers, class names and the host's paths. Texts are
// UTF-8; each call converts to and from the host's Windows-1252. None of
// them fails towards its caller: a failure gives empty text, -1 or false.
// Texts of open length (attribute values, memo texts, query results) are
// read first with the capacity the host convention gives and read again
// larger when they fill it: they are never cut.
#include <cstdint>
#include <optional>
#include <string>

namespace kx {

// Buffer sizes for an object's Kennung (identifier) with kxGetObjectData.
constexpr int kKennungBufferSize = 129;
constexpr int kKennungBufferSizeClassic = 31;  // EditLedgerClassic

// Class type asked for with kxGetObjectClassData: the definition geometry.
constexpr uint8_t kClassTypeDefinition = 100;

// The result text of a simple query is first read with this capacity.
constexpr int32_t kSimpleQueryCapacity = 4096;
// A query whose result does not fit this is taken as failed.
constexpr int32_t kSimpleQueryLimit = 1024 * 1024;

// The attribute's text (first read with capacity 4095), trimmed of leading and
// trailing characters <= blank; empty when the host fails.
std::string MyGetValueByName(const std::string& table, const std::string& attribute);
// The attribute as an integer; -1 when the host fails or the text is no
// integer (so a stored -1 cannot be told apart from a failure).
int32_t MyGetIntValueByName(const std::string& table, const std::string& attribute);
// The same with a result: true when the host succeeded and the text is an
// integer; value is written only then.
bool MyGetIntValueByNameEx(const std::string& table, const std::string& attribute, int32_t& value);
// kxSetValueByName; its result is not used.
void MySetValueByName(const std::string& table, const std::string& attribute, const std::string& value);

// The result of kxGetSimpleQueryResult; empty when the host fails.
std::string MyGetSimpleQueryResult(const std::string& statement);
// The same, telling a failure (nullopt) from an empty result.
std::optional<std::string> MyReadSimpleQueryResult(const std::string& statement);
// A table or column name for a statement the host runs: in brackets, which
// the real host's Access database and the substitute host's SQLite both read
// as a name (double quotes are a text in Access). nullopt for a name that
// cannot be written so (empty, or holding a bracket or a control character).
std::optional<std::string> MyHostSqlName(const std::string& name);

// The Kennung of an object, read into a buffer of kennungBufferSize bytes
// (the host cuts a longer one); empty when the host fails.
std::string MyGetKennungOfID(int32_t id, int kennungBufferSize = kKennungBufferSize);

// The short name of an object class; on failure an error box says so and the
// result is empty.
std::string MyGetObjectClassName(int32_t classId, uint8_t classType = kClassTypeDefinition);

// The project and Verfahren directories, ending with the separator; empty
// when the host gives none.
std::string MyGetProjectDir();
std::string MyGetVerfahrenDir();
// The database files of project and Verfahren as the host returns them;
// empty when the host fails.
std::string MyGetProjectDB();
std::string MyGetVerfahrenDB();

}  // namespace kx
