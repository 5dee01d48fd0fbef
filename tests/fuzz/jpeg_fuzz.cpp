// libFuzzer target for the picture loader of the photo window.
//
// Input: the bytes of a picture file. The loader decodes a thumbnail for two
// boxes; a bad picture may only be refused (nullopt). A crash, a sanitizer
// report, an exit, a hang or memory beyond the bound is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editledger/photos/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& [w, h] : {std::pair{320, 240}, std::pair{16, 16}}) {
    const auto thumbnail = kx::editledger::DecodeThumbnail(bytes, w, h);
    if (thumbnail && (thumbnail->width > w || thumbnail->height > h ||
                      thumbnail->rgb.size() != static_cast<size_t>(thumbnail->width) * thumbnail->height * 3))
      __builtin_trap();
  }
  return 0;
}
