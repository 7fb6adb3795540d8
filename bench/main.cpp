// The benchmarks, then one table of the figures that have goals: each beside its anchor,
// measured in the same run, and the ratio between them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps each run's time per iteration and counters while printing as usual.
class Recorder : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
    std::string error;
    std::string label;
  };
  // The library calls this with one batch of finished runs at a time, so results grows over the
  // whole session and is read once the benchmarks have ended. The name is cut at the first slash
  // because the library appends settings to it: "BM_ListingBusy/min_time:0.500" is filed as
  // "BM_ListingBusy", the key main looks up. Runs that differ only in what follows the slash share
  // one entry, the later one overwriting the time.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Aggregates such as a mean or a deviation carry the same benchmark name and would overwrite
      // the measured run.
      if (r.run_type != Run::RT_Iteration) continue;
      std::string name = r.benchmark_name();
      name = name.substr(0, name.find('/'));
      Result& out = results[name];
      out.error = r.error_occurred ? r.error_message : "";
      out.label = r.report_label;
      // The accumulated time is in seconds whatever unit the benchmark prints in, so callers scale
      // from seconds. With no iterations the time stays as it was.
      if (r.iterations > 0) out.seconds = r.real_accumulated_time / double(r.iterations);
      for (const auto& [k, c] : r.counters) out.counters[k] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Result> results;
};

// Filled by position in main, so the order of the fields matters. An empty value or anchor means
// that it was not measured.
struct Figure {
  std::string what, anchorWhat;
  std::optional<double> value, anchor;
  std::string unit;
  bool atMost;  // the goal: ratio at most (or, false, at least) goal
  double goal;
  std::string note;
};

void printTable(const std::vector<Figure>& figures) {
  std::printf("\n%-50s %14s  %-34s %14s  %9s  %s\n", "figure", "tesserix", "anchor (same run)", "anchor", "ratio",
              "goal");
  for (const Figure& f : figures) {
    // Three significant digits: 1234.5 us prints as "1.23e+03 us", and a missing figure as "-".
    auto num = [&](std::optional<double> v) {
      char b[32];
      if (!v) return std::string("-");
      std::snprintf(b, sizeof b, "%.3g %s", *v, f.unit.c_str());
      return std::string(b);
    };
    std::string ratio = "-", verdict;
    // The anchor is a divisor, so it must be above zero; the memory bench, for one, reports -1
    // when its anchor process failed. Without a ratio the row shows "-" and gets no verdict.
    if (f.value && f.anchor && *f.anchor > 0) {
      double r = *f.value / *f.anchor;
      char b[32];
      std::snprintf(b, sizeof b, "%.3gx", r);
      ratio = b;
      // The goal itself counts as met: 6 us against 2 us is 3x and meets "<= 3x". The unrounded
      // ratio decides, so 3.004 prints as "3x" and still does not meet it.
      verdict = (f.atMost ? r <= f.goal : r >= f.goal) ? "  met" : "  NOT met";
    }
    char goal[32];
    std::snprintf(goal, sizeof goal, "%s %.3gx", f.atMost ? "<=" : ">=", f.goal);
    std::printf("%-50s %14s  %-34s %14s  %9s  %s%s%s\n", f.what.c_str(), num(f.value).c_str(), f.anchorWhat.c_str(),
                num(f.anchor).c_str(), ratio.c_str(), goal, verdict.c_str(),
                f.note.empty() ? "" : ("  (" + f.note + ")").c_str());
  }
}

}  // namespace

// The photo memory bench's fresh process (photo-memory-bench.cpp).
int runImportPeak(const std::string& how, const std::string& photo, const std::string& drive);

int main(int argc, char** argv) {
  // This must come before the library sees the arguments: the parent process reads this one's
  // standard output as a bare number, and the flag is not one the library knows.
  if (argc == 5 && std::string(argv[1]) == "--import-peak") return runImportPeak(argv[2], argv[3], argv[4]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  benchmark::Shutdown();

  auto& r = rec.results;
  // Seconds per iteration times scale: 0.00005 s with 1e6 gives 50 us. A benchmark that was
  // filtered out or ended in an error gives nothing.
  auto time = [&](const char* name, double scale) -> std::optional<double> {
    auto it = r.find(name);
    if (it == r.end() || !it->second.error.empty()) return std::nullopt;
    return it->second.seconds * scale;
  };
  // Also empty when the benchmark ran but never set the key, as with the dosbox_ counters where
  // DOSBox is not installed; then just that column shows "-".
  auto counter = [&](const char* name, const char* key) -> std::optional<double> {
    auto it = r.find(name);
    if (it == r.end() || !it->second.error.empty()) return std::nullopt;
    auto c = it->second.counters.find(key);
    if (c == it->second.counters.end()) return std::nullopt;
    return c->second;
  };
  // An error takes precedence over the label, so the row says why its figures are missing.
  auto note = [&](const char* name) {
    auto it = r.find(name);
    if (it == r.end()) return std::string("not run");
    return it->second.error.empty() ? it->second.label : it->second.error;
  };
  const char* copy = "memcpy of 1 MiB";
  const auto memcpyUs = time("BM_Memcpy1MiB", 1e6);
  std::vector<Figure> f{
      {"compose a full frame", copy, time("BM_ComposeFrame", 1e6), memcpyUs, "us", true, 3, ""},
      {"compose a frame in which nothing changed", copy, time("BM_ComposeUnchanged", 1e6), memcpyUs, "us", true, 0.1,
       ""},
      {"compose the cursor and one text row", copy, time("BM_ComposeFewRows", 1e6), memcpyUs, "us", true, 1, ""},
  };
  // x_real_time is a ratio already, so its anchor is 1 and the goal a lower bound: 1500 machine
  // seconds a second gives 1500x against ">= 1000x". The anchor is left out along with the value.
  for (auto [name, what, goal] : {std::tuple{"BM_HeadlessScriptedPlay", "headless scripted play", 1000.0},
                                  std::tuple{"BM_HeadlessSoak", "headless soak", 300.0}}) {
    auto x = counter(name, "x_real_time");
    f.push_back({std::string(what) + " (machine s per host s)", "real time", x, x ? std::optional(1.0) : std::nullopt,
                 "", false, goal, note(name)});
  }
  f.push_back({"a step on a 20,000-file drive, another program busy there", "the same, the folder quiet",
               time("BM_ListingBusy", 1e6), time("BM_ListingQuiet", 1e6), "us", true, 2, ""});
  {
    const char* proc = "BM_HeadlessProcess";
    auto x = counter(proc, "x_real_time");
    f.push_back({"headless scripted play as a process, exec to exit", "real time", x,
                 x ? std::optional(1.0) : std::nullopt, "", false, 1000, note(proc)});
    // Wall time beyond CPU time is time spent waiting: 11 ms against 10 ms is 1.1x and meets the
    // goal.
    f.push_back({"its wall time (median)", "its CPU time (median)", counter(proc, "wall_ms"), counter(proc, "cpu_ms"),
                 "ms", true, 1.2, note(proc)});
  }
  const char* win = "BM_WindowAgainstDosbox";
  const std::string winNote = note(win);
  auto dos = [&](const char* key) { return counter(win, key); };
  // Every press and click on time: the tail of each against DOSBox's median.
  for (auto [key, what] : {std::pair{"latency", "key press to changed frame"},
                           std::pair{"click_latency", "click to changed frame"}}) {
    for (auto [stat, statWhat] : {std::pair{"", "median"}, std::pair{"_p90", "p90"}, std::pair{"_max", "max"}}) {
      // Must match the names the window bench records: "latency", "_p90" and "_ms" make
      // "latency_p90_ms", and the empty stat makes the median's "latency_ms".
      const std::string k = std::string(key) + stat + "_ms";
      f.push_back({std::string(what) + ", " + statWhat + " (window, Xvfb)", "DOSBox echoing a key, median",
                   dos(k.c_str()), dos("dosbox_latency_ms"), "ms", true, 1, winNote});
    }
  }
  for (auto [key, what] : {std::pair{"idle_prompt_pct", "idle window CPU at the A> prompt"},
                           std::pair{"idle_menu_pct", "idle window CPU in the start menu"},
                           std::pair{"idle_play_pct", "idle window CPU in SELECT mode"}})
    f.push_back({what, "DOSBox idle at its prompt", dos(key), dos("dosbox_idle_pct"), "%", true, 0.1, winNote});
  f.push_back({"peak memory of the window", "DOSBox's window", dos("peak_mib"), dos("dosbox_peak_mib"), "MiB", true,
               1, winNote});
  const char* pg = "BM_PageAgainstDosbox";
  const std::string pageNote = note(pg);
  // The anchor is the DOSBox figure of the page bench itself, not the window bench's, so both
  // sides come from one benchmark.
  for (auto [key, what] : {std::pair{"page_menu_pct", "idle page CPU in the start menu (chromium)"},
                           std::pair{"page_play_pct", "idle page CPU in SELECT mode (chromium)"}})
    f.push_back({what, "DOSBox idle at its prompt", counter(pg, key), counter(pg, "dosbox_idle_pct"), "%", true, 0.5,
                 pageNote});
  // Colour, like for like against pngquant (16 colours, --posterize 4): mean CIEDE2000.
  for (auto [name, set] : {std::pair{"BM_ColourBenchPhotos", "bench photos"}, std::pair{"BM_ColourDebianPhotos", "Debian photos"}}) {
    auto c = [&](const char* key) { return counter(name, key); };
    const std::string n = note(name), s = set;
    f.push_back({"importer FS dE2000, " + s, "pngquant --posterize 4 (FS)", c("fs"), c("pngquant_fs"), "", true, 1, n});
    f.push_back({"importer no dither dE2000, " + s, "pngquant --posterize 4 --nofs", c("none"), c("pngquant_none"), "",
                 true, 1, n});
    // Ordered dither is held against the Floyd-Steinberg anchor, with a quarter more error
    // allowed: 2.4 against 2.0 is 1.2x and meets it.
    f.push_back({"importer ordered dE2000, " + s, "pngquant --posterize 4 (FS)", c("ordered"), c("pngquant_fs"), "",
                 true, 1.25, n});
  }
  // Memory: the largest photos against a 12-megapixel one as the importer read it before.
  const char* mem = "BM_PhotoImportMemory";
  for (auto [key, what] : {std::pair{"mib_12mp", "peak memory, 12-megapixel JPEG import"},
                           std::pair{"mib_108mp", "peak memory, 108-megapixel JPEG import"},
                           std::pair{"mib_200mp", "peak memory, 200-megapixel JPEG import"}})
    f.push_back({what, "12 megapixels decoded whole", counter(mem, key), counter(mem, "mib_12mp_whole"), "MiB", true, 1,
                 note(mem)});
  printTable(f);
  // The anchor's own spread, for comparison.
  auto ms = [&](const char* key) { auto v = dos(key); return v ? *v : 0.0; };
  // The three counters are recorded together, so the median's presence stands for all of them.
  if (dos("dosbox_latency_ms"))
    std::printf("\nDOSBox echoing a key: median %.3g ms, p90 %.3g ms, max %.3g ms\n", ms("dosbox_latency_ms"),
                ms("dosbox_latency_p90_ms"), ms("dosbox_latency_max_ms"));
  // A goal that is not met shows in the table alone and does not change the exit code.
  return 0;
}
