#pragma once
// The file both imports read: chosen in the open dialog (remembered per
// user), decompressed when it is a gzip file, and read and checked whole
// before anything of it is used.
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

// The open dialog "Velano II-Auftragsimport"; nullopt on Cancel. The choice
// is stored as InputFileName and ActiveFilterIndex.
std::optional<std::string> ChooseInputFile();

// Which document an import expects.
enum class InputKind { TaskDocument, TransactionDocument };
using InputDocument = std::variant<TaskDocument, TransactionDocument>;

// Reads the chosen file: a gzip file (known by its content, whatever its
// name, or by the extension .gz in any letter case) is decompressed beside it
// first. Every fault (file gone, no gzip, damaged, a document that fails its
// check) is shown in one error box ending "Es wurde nichts importiert.";
// nullopt then, and nothing has changed. `check` may refuse the read
// document further (throwing ReadError; it gets the XML file's path).
using InputCheck = std::function<void(const InputDocument&, const std::string& xmlPath)>;
std::optional<InputDocument> ReadInputFile(const std::string& chosen, InputKind kind, const InputCheck& check);

}  // namespace kx::jobbridge
