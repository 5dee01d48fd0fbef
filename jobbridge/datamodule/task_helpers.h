#pragma once
// JobBridge's own members of the helper family: long texts, reference-list
// keys, object synchronisation and names made into identifiers. Like every
// helper they never fail towards their callers.
#include <cstdint>
#include <string>

namespace kx::jobbridge {

// A memo text of the active record, first read with capacity 16384 and read
// again larger when it fills the buffer; trimmed like MyGetValueByName.
std::string MyGetMemoValueByName(const std::string& table, const std::string& column);
// The key (atom id) of the reference-list entry in the column; -1 when the
// host fails.
int32_t MyGetValueKey(const std::string& table, const std::string& column);
// Makes the object the one the host's records belong to (kxGetObjectData,
// then kxSynchronize with the same record).
void MySynchronizeObject(int32_t id);
// Keeps A-Z, a-z, 0-9 and "_"; an empty result becomes "_", one that starts
// with a digit gets "_" in front.
std::string MakeIdentifier(const std::string& text);

}  // namespace kx::jobbridge
