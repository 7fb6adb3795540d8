// The import of a large photo: decoding, cutting and resampling to 360 x 360, choosing
// 16 colours and dithering, and writing the puzzle records; with the colour error of
// the result against the resampled picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "pictures/formats/puzzle-file.h"
#include "tools/colour-error.h"
#include "tools/gen/pictures.h"
#include "tools/image-encode.h"
#include "tools/image-file.h"
#include "tools/import.h"
#include "tools/quantise.h"

namespace {

using namespace tx::tools;

// A 4000 x 3000 picture with what a camera gives: a scene with soft gradients and fine
// detail, enlarged, with sensor noise on top. Stored as a JPEG, as photos come.
const std::vector<uint8_t>& photoJpeg() {
  static const std::vector<uint8_t> jpeg = [] {
    RgbImage scene = gen::harbourAtNight(1000, 750);
    RgbImage big = resampleRegion(scene, 0, 0, scene.width, scene.height, 4000, 3000);
    uint32_t s = 12345;
    for (uint8_t& v : big.rgb) {
      s = s * 1664525u + 1013904223u;
      int noise = int(s >> 28) - 8;
      v = uint8_t(std::clamp(int(v) + noise, 0, 255));
    }
    std::vector<uint8_t> out = encodeJpeg(big, 92);
    return out;
  }();
  return jpeg;
}

void BM_ImportPhoto(benchmark::State& state) {
  const std::vector<uint8_t>& jpeg = photoJpeg();
  const Dither dither = Dither(state.range(0));
  ImportOptions options;
  options.dither = dither;
  double error = 0;
  int width = 0, height = 0;
  for (auto _ : state) {
    RgbImage photo, picture;
    decodeImage(jpeg, decodeGoalFor(options), photo);
    preparePicture(photo, options, picture, nullptr);
    Quantised q;
    quantisePhoto(picture, dither, q);
    std::vector<uint8_t> records = tx::game::encodePuzzleRecords(q.planes(), q.palette);
    benchmark::DoNotOptimize(records.data());
    state.PauseTiming();
    error = meanDeltaE(picture, q);
    width = photo.shownWidth(), height = photo.shownHeight();
    state.ResumeTiming();
  }
  state.counters["megapixels"] = double(width) * height / 1e6;
  state.counters["mean_dE"] = error;
  state.SetLabel(dither == Dither::kFloydSteinberg ? "dither fs" : dither == Dither::kOrdered ? "dither ordered" : "dither none");
}
BENCHMARK(BM_ImportPhoto)->Arg(int(Dither::kFloydSteinberg))->Arg(int(Dither::kOrdered))->Arg(int(Dither::kNone))
    ->Unit(benchmark::kMillisecond);

}  // namespace
