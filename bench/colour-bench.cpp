// The importer's colours against pngquant's, like for like: the same 360 x 360 picture,
// 16 colours of 4 bits a component (pngquant --posterize 4), mean CIEDE2000 as the screen
// shows the result. On the bench's own photos (scenes with a camera's noise) and on the
// photographs of Debian's mate-backgrounds. Without pngquant or the photos the figures
// are left out, saying why.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/colour-error.h"
#include "tools/gen/pictures.h"
#include "tools/image-encode.h"
#include "tools/image-file.h"
#include "tools/import.h"
#include "tools/quantise.h"

// Handed to posix_spawnp so that pngquant runs in the bench's own environment.
extern char** environ;

namespace {

using namespace tx::tools;
namespace fs = std::filesystem;

// Adds -8 to 7 to each colour component: the top four bits of a linear congruential generator give
// 0 to 15, less 8. The clamp keeps 250 + 7 at 255 and 3 - 8 at 0. The unsigned seed wraps by
// design, and the same seed gives the same noise, so runs can be compared.
RgbImage withNoise(RgbImage img, uint32_t seed) {
  for (uint8_t& v : img.rgb) {
    seed = seed * 1664525u + 1013904223u;
    v = uint8_t(std::clamp(int(v) + int(seed >> 28) - 8, 0, 255));
  }
  return img;
}

// Uses the default ImportOptions, as debianPhotos does, so both sets are prepared alike.
RgbImage prepared(const RgbImage& photo) {
  RgbImage out;
  ImportOptions o;
  preparePicture(photo, o, out, nullptr);
  return out;
}

std::vector<RgbImage> benchPhotos() {
  return {prepared(withNoise(gen::harbourAtNight(1000, 750), 1)), prepared(withNoise(gen::sunsetMountains(1000, 750), 2)),
          prepared(withNoise(gen::balloons(1000, 750), 3)), prepared(withNoise(gen::stillLife(800, 600), 4))};
}

const char* kDebianPhotos = "/usr/share/backgrounds/mate/nature";

std::vector<RgbImage> debianPhotos() {
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened yields an empty list instead of an
  // exception, and measure then gives the reason.
  for (const auto& e : fs::directory_iterator(kDebianPhotos, ec))
    if (e.path().extension() == ".jpg") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the photos, and the detail lines printed for
  // them, in the same order.
  std::sort(files.begin(), files.end());
  std::vector<RgbImage> out;
  ImportOptions o;
  for (const fs::path& f : files) {
    RgbImage photo, picture;
    if (loadImageFile(f, photo, nullptr, decodeGoalFor(o)) && preparePicture(photo, o, picture, nullptr))
      out.push_back(std::move(picture));
  }
  return out;
}

// Tries each folder of PATH in turn. For "/usr/bin:/bin" the pieces start at 0 and 9; the last
// find returns npos, which min brings down to the length 13, and at = 14 ends the loop.
bool hasProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  size_t at = 0;
  while (at <= p.size()) {
    const size_t end = std::min(p.find(':', at), p.size());
    if (::access((p.substr(at, end - at) + "/" + name).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// pngquant's result for the picture, as the screen would show it; empty when it failed.
RgbImage pngquant(const RgbImage& picture, bool dither, const fs::path& work) {
  const fs::path in = work / "in.png", out = work / "out.png";
  {
    const std::vector<uint8_t> png = encodePng(picture);
    // The temporary stream is closed at the end of this statement, so the picture is complete on
    // disk before pngquant starts.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  // The same two file names serve every photo, so --force is needed to let pngquant overwrite the
  // previous out.png.
  std::vector<std::string> args = {"pngquant", "--force", "--posterize", "4", "--output", out.string()};
  if (!dither) args.push_back("--nofs");
  args.push_back("16");
  args.push_back(in.string());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must not change or go away until the spawn
  // is done.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "pngquant", nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  ::waitpid(pid, &status, 0);
  RgbImage result;
  // The exit status is tested before the file is loaded: after a failed run, out.png may still
  // hold an earlier photo's result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !loadImageFile(out, result)) return {};
  return result;
}

// measure first uses the means as running sums and divides them at the end; the two worst ratios
// are maxima and are not divided.
struct Figures {
  double fs = 0, none = 0, ordered = 0;  // mean CIEDE2000 over the photos
  double pngquantFs = 0, pngquantNone = 0;
  double worstFs = 0, worstNone = 0;  // the largest ratio to pngquant of one photo
};

bool measure(const std::vector<RgbImage>& photos, Figures& f, std::string& why) {
  // The comma expression stores the reason in why and then returns false.
  if (photos.empty()) return why = std::string("no photos in ") + kDebianPhotos + " (mate-backgrounds)", false;
  if (!hasProgram("pngquant")) return why = "pngquant is not installed", false;
  char tmpl[] = "/tmp/tesserix-colour-XXXXXX";
  // mkdtemp writes the chosen name over the X's, hence the writable array, and work is built only
  // afterwards.
  if (!::mkdtemp(tmpl)) return why = "no work folder", false;
  const fs::path work = tmpl;
  for (const RgbImage& p : photos) {
    double e[3];
    int k = 0;
    // This order fixes the meaning of e: 0 Floyd-Steinberg, 1 no dithering, 2 ordered. The sums
    // and the detail line rely on it.
    for (Dither d : {Dither::kFloydSteinberg, Dither::kNone, Dither::kOrdered}) {
      Quantised q;
      quantisePhoto(p, d, q);
      e[k++] = meanDeltaE2000(p, q);
    }
    // Only two runs, so the ordered figure is reported without a pngquant ratio beside it.
    const RgbImage pqFs = pngquant(p, true, work), pqNone = pngquant(p, false, work);
    if (pqFs.rgb.empty() || pqNone.rgb.empty()) {
      fs::remove_all(work);
      return why = "pngquant failed", false;
    }
    const double pf = meanDeltaE2000(p, pqFs), pn = meanDeltaE2000(p, pqNone);
    if (std::getenv("TX_COLOUR_DETAIL"))
      std::fprintf(stderr, "photo: fs %.3f (pngquant %.3f, %.3fx) none %.3f (pngquant %.3f, %.3fx) ordered %.3f\n", e[0],
                   pf, e[0] / pf, e[1], pn, e[1] / pn, e[2]);
    f.fs += e[0], f.none += e[1], f.ordered += e[2];
    f.pngquantFs += pf, f.pngquantNone += pn;
    // Above 1 means a larger error than pngquant's: 2.2 against 2.0 gives 1.1. The maximum shows a
    // single bad photo that the means would hide.
    f.worstFs = std::max(f.worstFs, e[0] / pf), f.worstNone = std::max(f.worstNone, e[1] / pn);
  }
  fs::remove_all(work);
  const double n = double(photos.size());
  for (double* v : {&f.fs, &f.none, &f.ordered, &f.pngquantFs, &f.pngquantNone})
    *v /= n;
  return true;
}

// The photos arrive ready made, so preparing them is outside the timed loop; the time covers
// quantising, pngquant and the colour comparison.
void report(benchmark::State& state, const std::vector<RgbImage>& photos) {
  Figures f;
  std::string why;
  bool ok = false;
  for (auto _ : state) ok = measure(photos, f, why);
  if (!ok) {
    state.SkipWithError(why.c_str());
    return;
  }
  state.counters["photos"] = double(photos.size());
  state.counters["fs"] = f.fs, state.counters["none"] = f.none, state.counters["ordered"] = f.ordered;
  state.counters["pngquant_fs"] = f.pngquantFs, state.counters["pngquant_none"] = f.pngquantNone;
  state.counters["worst_fs_ratio"] = f.worstFs, state.counters["worst_none_ratio"] = f.worstNone;
}

void BM_ColourBenchPhotos(benchmark::State& state) { report(state, benchPhotos()); }
// One iteration only: measure adds to the Figures it is given, so a second pass would add its sums
// to the finished means.
BENCHMARK(BM_ColourBenchPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ColourDebianPhotos(benchmark::State& state) { report(state, debianPhotos()); }
BENCHMARK(BM_ColourDebianPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
