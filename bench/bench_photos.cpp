// The thumbnail of the photo window for a 12-megapixel picture (4000 x 3000,
// written at start with libjpeg-turbo's encoder). The floor, measured in the
// same run: libjpeg-turbo's own decode of that file at scale 1/8, read from
// the file, every scanline into one buffer. Ours: the picture loader's
// thumbnail for Image1 (file read, header, DCT-scaled decode, fitted into the
// box). The counter "ratio" is ours against the floor (goal: at most 1.2),
// both counted in CPU time: the machine's other work would hide the code's cost.
//
//   build/bin/bench_photos        (KX_BENCH_WIDTH / KX_BENCH_HEIGHT: another size)
#include <benchmark/benchmark.h>

#include <ctime>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/bench_support.h"
#include "editledger/photos/frm_edit_foto.h"
#include "editledger/photos/picture_loader.h"
#include "host/scenario/jpeg_writer.h"
#include "tests/support/temp_dir.h"

namespace {

struct Jump {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Jump*>(cinfo->err)->jump, 1); }

// libjpeg-turbo alone: the file decoded at 1/8, scanline by scanline.
size_t floorDecode(const std::string& path, std::vector<unsigned char>& buffer) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot read " + path);
  jpeg_decompress_struct cinfo;
  Jump err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  size_t rows = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(in);
    throw std::runtime_error("floor decode failed");
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, in);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.scale_num = 1;
  cinfo.scale_denom = 8;
  cinfo.out_color_space = JCS_RGB;
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&cinfo);
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
  buffer.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = buffer.data() + stride * cinfo.output_scanline;
    rows += jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(in);
  return rows;
}

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_Thumbnail(benchmark::State& state) {
  kx::test::TempDir dir("kxbenchphotos");
  const std::string path = dir.file("Foto.jpg");
  const int width = kx::bench::sizeFromEnv("KX_BENCH_WIDTH", 4000, 16);
  const int height = kx::bench::sizeFromEnv("KX_BENCH_HEIGHT", 3000, 16);
  if (!kx::scenario::writeJpeg(path, width, height)) {
    state.SkipWithError("cannot write the picture");
    return;
  }
  std::vector<unsigned char> buffer;
  double floorTime = 0;
  double ourTime = 0;
  for (auto _ : state) {
    const double t0 = cpuSeconds();
    benchmark::DoNotOptimize(floorDecode(path, buffer));
    const double t1 = cpuSeconds();
    auto thumbnail = kx::editledger::LoadThumbnail(path, kx::editledger::cImageBoxWidth,
                                                    kx::editledger::cImageBoxHeight);
    const double t2 = cpuSeconds();
    if (!thumbnail) {
      state.SkipWithError("the loader refused the picture");
      return;
    }
    benchmark::DoNotOptimize(thumbnail->rgb.data());
    floorTime += t1 - t0;
    ourTime += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floorTime / n * 1000;
  state.counters["thumbnail_ms"] = ourTime / n * 1000;
  state.counters["ratio"] = floorTime > 0 ? ourTime / floorTime : 0;
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
