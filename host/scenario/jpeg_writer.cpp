#include "host/scenario/jpeg_writer.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "foundation/platform/fs.h"

namespace kx::scenario {
namespace {

struct ErrorExit {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg's default ends the process; this returns to writeJpeg instead.
[[noreturn]] void onError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorExit*>(cinfo->err)->jump, 1);
}

void quiet(j_common_ptr, int) {}

// One pixel of the pattern, per component: broad gradients and a fine grid.
unsigned char sample(int x, int y, int component, int width, int height) {
  // Gradients up to 231 plus a detail of 24: never beyond 255.
  const int gx = width > 1 ? static_cast<int>(int64_t{x} * 231 / (width - 1)) : 0;
  const int gy = height > 1 ? static_cast<int>(int64_t{y} * 231 / (height - 1)) : 0;
  const int detail = ((x / 4 + y / 4) % 2) * 24;
  switch (component % 4) {
    case 0: return static_cast<unsigned char>(gx + detail);
    case 1: return static_cast<unsigned char>(gy + detail);
    case 2: return static_cast<unsigned char>((gx + gy) / 2 + detail);
    default: return static_cast<unsigned char>(255 - gx / 2);
  }
}

// The encoding itself, into memory libjpeg allocates (*buffer, to be freed
// by the caller even on failure); no C++ object with a destructor lives
// across setjmp.
bool encode(unsigned char** buffer, unsigned long* size, int width, int height, JpegKind kind, int quality,
            std::vector<unsigned char>& row) {
  jpeg_compress_struct cinfo;
  ErrorExit err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  switch (kind) {
    case JpegKind::Cmyk:
      cinfo.input_components = 4;
      cinfo.in_color_space = JCS_CMYK;
      break;
    case JpegKind::Grey:
      cinfo.input_components = 1;
      cinfo.in_color_space = JCS_GRAYSCALE;
      break;
    default:
      cinfo.input_components = 3;
      cinfo.in_color_space = JCS_RGB;
      break;
  }
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const int components = cinfo.input_components;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        row[static_cast<size_t>(x * components + c)] = sample(x, y, c, width, height);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool writeJpeg(const std::string& path, int width, int height, JpegKind kind, int quality) {
  if (width <= 0 || height <= 0 || width > 65500 || height > 65500) return false;
  std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Written whole or not at all, through the platform's file layer (wide
  // names on Windows).
  bool ok = encode(&buffer, &size, width, height, kind, quality, row) &&
            platform::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(buffer), size));
  std::free(buffer);
  return ok;
}

}  // namespace kx::scenario
