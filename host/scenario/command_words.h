#pragma once
// What the command families share: checking the number of words, reading
// numbers, geometry and files from words, and writing texts into reports.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/model/geometry.h"

namespace kx::scenario {

// Throws Failure "Aufruf: USAGE" unless there are min to max words.
void need(const std::vector<std::string>& words, size_t min, size_t max, const char* usage);
// The word as a whole integer; throws Failure naming what was expected.
int64_t integer(const std::string& text, const char* what);
// "text" in double quotes.
std::string inQuotes(const std::string& text);
// Items in quotes, separated by commas; "(nichts)" for none.
std::string joined(const std::vector<std::string>& items);
// A file's bytes; throws Failure when it cannot be read.
std::string readFile(const std::string& path);
// GML text, or "@FILE" for a file holding it; throws Failure.
host::Geometry geometryOf(const std::string& word);

}  // namespace kx::scenario
