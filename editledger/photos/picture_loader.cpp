/*
 * Turns a JPEG held in memory into an RGB thumbnail row by row, so the full picture is never held
 * decoded. LoadThumbnail reads the file and passes its bytes to DecodeThumbnail, which owns the
 * result and the buffers and lets decode drive libjpeg. decode asks for the smallest DCT scale
 * that still covers the fitted size, and BoxReducer averages the scanlines down to the exact size.
 * Any libjpeg error, including running out of data, jumps back into decode, which releases the
 * decompressor and returns false.
 */
#include "editledger/photos/picture_loader.h"

#include "foundation/platform/fs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace kx::editledger {
namespace {

// libjpeg's default error handler ends the process; this one jumps back to
// the decoder, which then refuses the picture.
struct ErrorManager {
  // Must stay the first member: onError gets only a pointer to this part and casts it to the whole
  // ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (a stray byte before a marker) do not stop a picture and are not printed.
void onMessage(j_common_ptr, int) {}

// The picture in memory as libjpeg's source. Running out of data is an error:
// libjpeg's own memory source would pad a truncated file and show grey.
void initSource(j_decompress_ptr) {}
// Nothing to release, since the bytes belong to the caller of DecodeThumbnail.
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  cinfo->err->msg_code = JERR_INPUT_EOF;
  // error_exit is onError, which jumps and does not come back, so the return below only satisfies
  // the signature.
  cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
  return FALSE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  // A skip beyond the data leaves through the jump in fillInput, so the subtraction below cannot
  // wrap around.
  if (static_cast<size_t>(count) > src->bytes_in_buffer) fillInput(cinfo);
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

// The size the picture takes in the box, proportional, at least one pixel.
void fittedSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight) {
  if (width <= boxWidth && height <= boxHeight) {
    fitWidth = width;
    fitHeight = height;
    return;
  }
  // In 64 bits the products cannot overflow. A 4000 x 3000 picture in a 200 x 200 box gives 800000
  // >= 600000, so the width is the tight side and the height becomes (600000 + 2000) / 4000 = 150.
  const int64_t w = width, h = height, bw = boxWidth, bh = boxHeight;
  if (w * bh >= h * bw) {
    fitWidth = boxWidth;
    fitHeight = static_cast<int>(std::max<int64_t>(1, (h * bw + w / 2) / w));
  } else {
    fitHeight = boxHeight;
    fitWidth = static_cast<int>(std::max<int64_t>(1, (w * bh + h / 2) / h));
  }
}

// Scanlines of the scaled picture averaged down into the thumbnail, as they come.
class BoxReducer {
 public:
  BoxReducer(int sourceWidth, int sourceHeight, TThumbnail& out)
      : sourceHeight_(sourceHeight), out_(out), column_(static_cast<size_t>(sourceWidth)),
        sums_(static_cast<size_t>(out.width) * 3), counts_(static_cast<size_t>(out.width)) {
    // Each source column is given its thumbnail column once. From 500 to 200 columns, 0 to 2 go to
    // column 0, 3 and 4 to column 1. The source is at least as wide as the thumbnail, so no column
    // stays without samples.
    for (int x = 0; x < sourceWidth; ++x)
      column_[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * out.width / sourceWidth);
    out_.rgb.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3, 0);
  }

  // Rows must come from top to bottom: only the sums of one thumbnail row are held, and a change
  // of target writes them out.
  void addRow(int y, const uint8_t* rgb) {
    const int target = static_cast<int>(int64_t{y} * out_.height / sourceHeight_);
    if (target != row_) flush();
    row_ = target;
    for (size_t x = 0; x < column_.size(); ++x) {
      const size_t t = static_cast<size_t>(column_[x]);
      sums_[t * 3] += rgb[x * 3];
      sums_[t * 3 + 1] += rgb[x * 3 + 1];
      sums_[t * 3 + 2] += rgb[x * 3 + 2];
      ++counts_[t];
    }
  }

  void flush() {
    // row_ is -1 before the first row and after a flush, so the first addRow and a repeated flush
    // write nothing.
    if (row_ < 0) return;
    uint8_t* dest = out_.rgb.data() + static_cast<size_t>(row_) * static_cast<size_t>(out_.width) * 3;
    for (size_t t = 0; t < counts_.size(); ++t) {
      const uint32_t n = counts_[t] ? counts_[t] : 1;
      // Adding n / 2 rounds to nearest: samples 10, 11 and 11 give (32 + 1) / 3 = 11.
      for (size_t c = 0; c < 3; ++c) dest[t * 3 + c] = static_cast<uint8_t>((sums_[t * 3 + c] + n / 2) / n);
    }
    std::fill(sums_.begin(), sums_.end(), 0u);
    std::fill(counts_.begin(), counts_.end(), 0u);
    row_ = -1;
  }

 private:
  int sourceHeight_;
  TThumbnail& out_;
  std::vector<int> column_;
  std::vector<uint32_t> sums_;
  std::vector<uint32_t> counts_;
  int row_ = -1;
};

// CMYK as Adobe's software writes it (inverted) or plain, made into RGB in place.
void cmykToRgb(const uint8_t* cmyk, uint8_t* rgb, size_t pixels, bool inverted) {
  // The products need 255 to mean no ink, so plain values are turned round first. Plain c = 0 and
  // k = 0 become 255 * 255 / 255 = 255, full red; k = 255 becomes 0 and gives black.
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t c = cmyk[i * 4], m = cmyk[i * 4 + 1], y = cmyk[i * 4 + 2], k = cmyk[i * 4 + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    rgb[i * 3] = static_cast<uint8_t>(c * k / 255);
    rgb[i * 3 + 1] = static_cast<uint8_t>(m * k / 255);
    rgb[i * 3 + 2] = static_cast<uint8_t>(y * k / 255);
  }
}

// Buffers that outlive a jump: kept outside the function that calls setjmp.
struct DecodeBuffers {
  std::vector<uint8_t> lines;
  std::vector<uint8_t> rgb;
  std::optional<BoxReducer> reducer;
};

bool decode(std::string_view jpeg, int boxWidth, int boxHeight, TThumbnail& out, DecodeBuffers& buffers) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_source_mgr source;
  // jpeg_std_error fills in the whole table, so the two replacements must follow it.
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.emit_message = onMessage;
  // Set before the decompressor is created, because creating it can already raise an error.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = cJpegMemoryLimit;
  source.next_input_byte = reinterpret_cast<const JOCTET*>(jpeg.data());
  source.bytes_in_buffer = jpeg.size();
  source.init_source = initSource;
  source.fill_input_buffer = fillInput;
  source.skip_input_data = skipInput;
  source.resync_to_restart = jpeg_resync_to_restart;
  source.term_source = termSource;
  cinfo.src = &source;

  jpeg_read_header(&cinfo, TRUE);
  out.pictureWidth = static_cast<int>(cinfo.image_width);
  out.pictureHeight = static_cast<int>(cinfo.image_height);
  fittedSize(out.pictureWidth, out.pictureHeight, boxWidth, boxHeight, out.width, out.height);
  // libjpeg does not convert CMYK or YCCK to RGB itself; it delivers CMYK and cmykToRgb does the
  // rest.
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  cinfo.scale_num = static_cast<unsigned>(ScaleNumeratorFor(out.pictureWidth, out.pictureHeight, boxWidth, boxHeight));
  cinfo.scale_denom = 8;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);

  // The output sizes are final only after jpeg_start_decompress.
  const size_t width = cinfo.output_width;
  const size_t components = static_cast<size_t>(cinfo.output_components);
  const size_t lineCount = static_cast<size_t>(std::max(1, cinfo.rec_outbuf_height));
  buffers.lines.resize(width * components * lineCount);
  if (cmyk) buffers.rgb.resize(width * 3);
  buffers.reducer.emplace(static_cast<int>(width), static_cast<int>(cinfo.output_height), out);
  JSAMPROW rows[16];
  for (size_t i = 0; i < lineCount && i < 16; ++i) rows[i] = buffers.lines.data() + i * width * components;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int first = static_cast<int>(cinfo.output_scanline);
    const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(std::min<size_t>(lineCount, 16)));
    for (JDIMENSION i = 0; i < got; ++i) {
      const uint8_t* line = rows[i];
      if (cmyk) {
        cmykToRgb(line, buffers.rgb.data(), width, cinfo.saw_Adobe_marker);
        line = buffers.rgb.data();
      }
      buffers.reducer->addRow(first + static_cast<int>(i), line);
    }
  }
  // The last thumbnail row has no following row to push it out.
  buffers.reducer->flush();
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

int ScaleNumeratorFor(int width, int height, int boxWidth, int boxHeight) {
  int fitWidth = 0;
  int fitHeight = 0;
  fittedSize(width, height, boxWidth, boxHeight, fitWidth, fitHeight);
  // A 400 x 300 picture in a 200 x 200 box is fitted to 200 x 150. At n = 3 the width is 1207 / 8
  // = 150, too small; at n = 4 it is 200 x 150, so 4 is returned.
  for (int n = 1; n < 8; ++n) {
    // libjpeg's scaled size: the picture's size times n/8, rounded up.
    const int64_t scaledWidth = (int64_t{width} * n + 7) / 8;
    const int64_t scaledHeight = (int64_t{height} * n + 7) / 8;
    if (scaledWidth >= fitWidth && scaledHeight >= fitHeight) return n;
  }
  return 8;
}

std::optional<TThumbnail> DecodeThumbnail(std::string_view jpeg, int boxWidth, int boxHeight) {
  // A box side of zero or less would otherwise become a side of the thumbnail.
  if (jpeg.size() < 4 || boxWidth <= 0 || boxHeight <= 0) return std::nullopt;
  TThumbnail out;
  DecodeBuffers buffers;
  if (!decode(jpeg, boxWidth, boxHeight, out, buffers)) return std::nullopt;
  if (out.pictureWidth <= 0 || out.pictureHeight <= 0) return std::nullopt;
  return out;
}

std::optional<TThumbnail> LoadThumbnail(const std::string& path, int boxWidth, int boxHeight) {
  const auto bytes = platform::readFile(path);
  if (!bytes || bytes->empty()) return std::nullopt;
  return DecodeThumbnail(*bytes, boxWidth, boxHeight);
}

}  // namespace kx::editledger
