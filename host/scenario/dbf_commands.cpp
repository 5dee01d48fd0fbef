/*
 * Turns the words of one dbf command into calls on the dBase table layer. Creating parses each
 * field definition into a typed field and then makes the table; appending looks up each named
 * field in the opened table and converts its text by the field's type; deleting marks one row.
 * Words are checked and converted before the table is changed, so a bad word ends as a Failure
 * with the table as it was. The functions share no state, and each append or delete opens the
 * table anew.
 */
#include "host/scenario/dbf_commands.h"

#include <cstdlib>
#include <filesystem>

#include "foundation/storage/dbase/table.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {

constexpr const char* kUsage =
    "dbf create DATEI FELD:TYP[BREITE[.DEZ]]... | dbf append DATEI FELD=WERT... | dbf delete DATEI SATZ";

// "NAME:C50", "NAME:N11", "NAME:N12.3", "NAME:D", "NAME:L", "NAME:M".
dbase::Field fieldOf(const std::string& word) {
  const auto colon = word.find(':');
  // Refuses a missing name and a missing type, which also guarantees that the character after the
  // colon exists.
  if (colon == std::string::npos || colon == 0 || colon + 1 >= word.size())
    throw Failure("FELD:TYP erwartet, nicht '" + word + "'");
  const std::string name = word.substr(0, colon);
  const char type = word[colon + 1];
  // For "NAME:D" this starts exactly at the end of the word, which substr allows; the size is then
  // empty and the width 0.
  const std::string size = word.substr(colon + 2);
  // atoi stops at the point, so "12.3" gives width 12 here and 3 decimals below. Date, logical and
  // memo fields ignore both numbers.
  const int width = size.empty() ? 0 : std::atoi(size.c_str());
  const auto point = size.find('.');
  const int decimals = point == std::string::npos ? 0 : std::atoi(size.c_str() + point + 1);
  switch (type) {
    case 'C': return dbase::Field::character(name, width);
    case 'N': return dbase::Field::numeric(name, width, decimals);
    case 'F': return dbase::Field::floating(name, width, decimals);
    case 'D': return dbase::Field::date(name);
    case 'L': return dbase::Field::logical(name);
    case 'M': return dbase::Field::memo(name);
    default: throw Failure("unbekannter Feldtyp in '" + word + "' (C, N, F, D, L, M)");
  }
}

// A value for a field from the scenario's text: numbers as numbers.
dbase::Value valueOf(const dbase::Field& field, const std::string& text) {
  // "FELD=" stores null for every field type, so an empty text never reaches the number parsing.
  if (text.empty()) return dbase::null();
  if (field.type == dbase::FieldType::Numeric || field.type == dbase::FieldType::Float) {
    char* end = nullptr;
    const long long whole = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up for an integer: "12" stays an int64_t, "12.5" stops at the
    // point and is read again as a double, and "12x" fails both ways.
    if (*end == 0) return dbase::Value{static_cast<int64_t>(whole)};
    const double real = std::strtod(text.c_str(), &end);
    if (*end != 0) throw Failure("Zahl erwartet für " + field.name + ", nicht '" + text + "'");
    return dbase::Value{real};
  }
  return dbase::Value{text};
}

}  // namespace

void dbfCommand(const std::vector<std::string>& w) {
  // All three forms need at least four words, so the branches can read w[1] to w[3] without
  // further tests.
  if (w.size() < 4) throw Failure(std::string("Aufruf: ") + kUsage);
  if (w[1] == "create") {
    std::vector<dbase::Field> fields;
    for (size_t i = 3; i < w.size(); ++i) fields.push_back(fieldOf(w[i]));
    dbase::Table::create(w[2], fields);
  } else if (w[1] == "append") {
    if (!std::filesystem::is_regular_file(w[2])) throw Failure("dBase-Tabelle " + w[2] + " gibt es nicht");
    dbase::Table t = dbase::Table::open(w[2]);
    dbase::FieldValues values;
    for (size_t i = 3; i < w.size(); ++i) {
      // Only the first equals sign separates, so a value may contain more of them: "A=B=C" sets
      // field A to "B=C".
      const auto eq = w[i].find('=');
      if (eq == std::string::npos || eq == 0) throw Failure("FELD=WERT erwartet, nicht '" + w[i] + "'");
      const std::string name = w[i].substr(0, eq);
      const int index = t.fieldIndex(name);
      if (index < 0) throw Failure(w[2] + " hat kein Feld " + name);
      values.emplace_back(name, valueOf(t.fields()[static_cast<size_t>(index)], w[i].substr(eq + 1)));
    }
    // One insert with all values collected, so an unknown field or a bad number in a later word
    // leaves no half-filled row behind.
    t.insert(values);
  } else if (w[1] == "delete" && w.size() == 4) {
    if (!std::filesystem::is_regular_file(w[2])) throw Failure("dBase-Tabelle " + w[2] + " gibt es nicht");
    dbase::Table t = dbase::Table::open(w[2]);
    const int64_t row = integer(w[3], "Satznummer");
    if (row < 1 || row > t.recordCount())
      throw Failure(w[2] + " hat keinen Satz " + w[3] + " (1 bis " + std::to_string(t.recordCount()) + ")");
    // Scenarios count rows from 1, the table from 0: with three records, 1 to 3 are accepted and 3
    // becomes index 2. The range test above must stay ahead of the cast, since row 0 would wrap to
    // a huge index.
    t.markDeleted(static_cast<uint32_t>(row - 1));
  } else {
    throw Failure(std::string("Aufruf: ") + kUsage);
  }
}

void addDbfCommands(CommandTable& table) {
  // The lambda drops the runner and the command, which dbfCommand does not need; this way it can
  // also be called directly with just the words.
  table.add("dbf", kUsage, [](Runner&, const Words& words, const Command&) { dbfCommand(words); });
}

}  // namespace kx::scenario
