#pragma once
// Element names as the readers compare them: without a namespace prefix.
#include <string_view>

namespace kx::jobbridge {

// "gml:Point" -> "Point"; a name without a prefix stays as it is.
inline std::string_view LocalName(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

}  // namespace kx::jobbridge
