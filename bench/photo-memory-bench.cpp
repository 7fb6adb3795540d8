// The memory a photo's import takes, by its size: 12, 108 and 200 megapixels, each a JPEG
// on disk imported by tesserix-import (built beside the bench), its peak resident memory
// beside the anchor: a 12-megapixel photo decoded whole, as the importer did before, then
// cut and quantised, in a process of its own.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/image-file.h"
#include "tools/import.h"
#include "tools/quantise.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tx::tools;

// A photo of w x h written row by row, never held whole: soft gradients, fine stripes and
// a camera's noise, at quality 90.
bool writePhoto(const fs::path& path, int w, int h) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = JDIMENSION(w), c.image_height = JDIMENSION(h), c.input_components = 3, c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(w) * 3);
  uint32_t s = 7;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const int noise = int(s >> 28) - 8;
      row[3 * size_t(x)] = uint8_t(std::clamp(x * 200 / w + 30 + noise, 0, 255));
      row[3 * size_t(x) + 1] = uint8_t(std::clamp(y * 200 / h + 20 + ((x / 7 + y / 5) % 3) * 12 + noise, 0, 255));
      row[3 * size_t(x) + 2] = uint8_t(std::clamp(220 - (x + y) * 180 / (w + h) + noise, 0, 255));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

// The high-water mark of this process's own memory, in MiB.
double ownPeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// The peak memory of one import in a fresh process: this program run again with
// --import-peak, which imports and prints its own high-water mark. (A child's resource
// count would include what this process held before it was replaced.)
double importPeakMiB(const char* how, const fs::path& photo, const fs::path& drive) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  std::vector<std::string> args = {self.string(), "--import-peak", how, photo.string(), drive.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = -1;
  const int e = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string answer;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) answer.append(buf, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  if (e != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atof(answer.c_str());
}

}  // namespace

// The fresh process's side: "importer" as tesserix-import does it, or "whole" as the
// importer did before (decoded whole, then cut and quantised).
int runImportPeak(const std::string& how, const std::string& photo, const std::string& drive) {
  bool ok;
  if (how == "importer") {
    std::ostringstream out, err;
    ok = runImport({"--force", photo}, drive, out, err) == 0;
  } else {
    RgbImage img, picture;
    ImportOptions o;
    Quantised q;
    ok = loadImageFile(photo, img) && preparePicture(img, o, picture, nullptr) &&
         quantisePhoto(picture, Dither::kFloydSteinberg, q);
  }
  if (!ok) return 1;
  std::printf("%.2f\n", ownPeakMiB());
  return 0;
}

namespace {

void BM_PhotoImportMemory(benchmark::State& state) {
  char tmpl[] = "/tmp/tesserix-photos-XXXXXX";
  if (!::mkdtemp(tmpl)) {
    state.SkipWithError("no work folder");
    return;
  }
  const fs::path work = tmpl;
  struct Size {
    const char* key;
    int w, h;
  } sizes[] = {{"mib_12mp", 4000, 3000}, {"mib_108mp", 12000, 9000}, {"mib_200mp", 16320, 12240}};
  std::vector<double> peaks;
  double anchor = -1;
  for (auto _ : state) {
    for (const Size& s : sizes) {
      const fs::path photo = work / (std::string(s.key) + ".jpg");
      if (!writePhoto(photo, s.w, s.h)) {
        state.SkipWithError("the photo could not be written");
        return;
      }
      peaks.push_back(importPeakMiB("importer", photo, work / "A"));
      if (s.w == 4000) {
        // As the importer did before: the photo decoded whole, then cut and quantised.
        anchor = importPeakMiB("whole", photo, work / "A");
      }
      fs::remove(photo);
    }
  }
  fs::remove_all(work);
  for (size_t i = 0; i < peaks.size() && i < 3; ++i) state.counters[sizes[i].key] = peaks[i];
  state.counters["mib_12mp_whole"] = anchor;
}
BENCHMARK(BM_PhotoImportMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
