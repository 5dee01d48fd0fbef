/*
 * Turns what the host wrote into strings, first restoring the zero in the last byte so that strlen
 * stays inside the vector.
 */
#include "foundation/helpers/host_buffer.h"

#include <cstring>

#include "foundation/platform/codepage.h"

namespace kx {

std::string HostBuffer::bytes() {
  bytes_.back() = '\0';
  return std::string(bytes_.data(), std::strlen(bytes_.data()));
}

std::string HostBuffer::text() { return cp::fromAnsi(bytes()); }

bool HostBuffer::full() {
  bytes_.back() = '\0';
  return std::strlen(bytes_.data()) == static_cast<size_t>(capacity());
}

}  // namespace kx
