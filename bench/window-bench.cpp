// The window against DOSBox on the same X server: an Xvfb of its own runs first tesserix
// and then DOSBox (Debian's dosbox), each with SDL's dummy audio, and for each the bench
// measures
//   - key press to changed frame: an XTest key press, then the first damage on the screen
//     that shows the window's picture, outside the cursor's scan lines, as it never was
//     while left alone (tesserix: the start menu's highlight moving, DOSBox: a letter
//     echoed at its prompt), and a click
//     to changed frame (tesserix: left and right clicks taking and putting down a panel),
//     the median, the 90th percentile and the largest of 30 each;
//   - the CPU the idle window takes (all its threads' run time over wall time): tesserix
//     at the prompt, in the start menu and in a game's SELECT mode, DOSBox at its prompt;
//   - the peak resident memory of the process (VmHWM).
// Where Xvfb or dosbox is not installed the bench says so and measures what it can.
#include <benchmark/benchmark.h>

#if TX_BENCH_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::optional<fs::path> onPath(const std::string& name) {
  std::istringstream path(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(path, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
  return std::nullopt;
}

// A child process, ended (TERM, then KILL) when this goes.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      auto name = kv.substr(0, kv.find('=') + 1);
      if (std::none_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) { return x.rfind(name, 0) == 0; }))
        env.push_back(kv);
    }
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return pid_; }
  bool alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

// Run time of every thread of the process so far, in seconds.
double cpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code ec;
  for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(t.path() / "schedstat");
    uint64_t ns = 0;
    if (in >> ns) total += double(ns) * 1e-9;
  }
  return total;
}

double peakMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// CPU share of one core over `seconds` of wall time, in per cent.
double idlePercent(pid_t pid, double seconds) {
  double c0 = cpuSeconds(pid);
  auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return 100.0 * (cpuSeconds(pid) - c0) / secondsSince(t0);
}

// The values each pixel of a picture took, up to two; a pixel that took three takes any.
class PixelsSeen {
 public:
  bool empty() const { return count_.empty(); }
  void add(const std::vector<uint32_t>& px) {
    if (count_.empty()) {
      first_ = px;
      second_.assign(px.size(), 0);
      count_.assign(px.size(), 1);
      return;
    }
    for (size_t i = 0; i < px.size() && i < count_.size(); ++i) {
      if (count_[i] == 1 && px[i] != first_[i]) {
        second_[i] = px[i];
        count_[i] = 2;
      } else if (count_[i] == 2 && px[i] != first_[i] && px[i] != second_[i]) {
        count_[i] = 3;
      }
    }
  }
  bool anyNew(const std::vector<uint32_t>& px) const {
    for (size_t i = 0; i < px.size() && i < count_.size(); ++i)
      if ((count_[i] == 1 && px[i] != first_[i]) || (count_[i] == 2 && px[i] != first_[i] && px[i] != second_[i]))
        return true;
    return false;
  }

 private:
  std::vector<uint32_t> first_, second_;
  std::vector<uint8_t> count_;
};

class XSession {
 public:
  // Starts Xvfb on a free display; ok() tells whether it came up.
  explicit XSession(const fs::path& xvfb) {
    for (int n = 90; n < 140 && !dpy_; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      name_ = ":" + std::to_string(n);
      server_ = std::make_unique<Child>(
          std::vector<std::string>{xvfb.string(), name_, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
          std::vector<std::string>{});
      for (int i = 0; i < 100 && !dpy_ && server_->alive(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dpy_ = XOpenDisplay(name_.c_str());
      }
      if (!dpy_) server_.reset();
    }
    int ev = 0, err = 0, major = 0, minor = 0;
    if (dpy_ && (!XDamageQueryExtension(dpy_, &damageBase_, &err) || !XTestQueryExtension(dpy_, &ev, &err, &major, &minor))) {
      XCloseDisplay(dpy_);
      dpy_ = nullptr;
    }
  }
  ~XSession() {
    dropShm();
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool ok() const { return dpy_ != nullptr; }
  const std::string& name() const { return name_; }
  Display* dpy() const { return dpy_; }

  // The first top-level window (or child of one) whose name contains `part`.
  Window findWindow(const std::string& part, double timeoutSeconds) {
    auto t0 = Clock::now();
    while (secondsSince(t0) < timeoutSeconds) {
      if (Window w = search(DefaultRootWindow(dpy_), part, 0)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }

  // Milliseconds from each XTest input to the first damage after which a pixel of the
  // window's glyphs shows what it never showed while the window was left alone in the
  // same state, over `trials` inputs; the inputs cycle through `states` states (a
  // highlight down and up again, a panel taken and put down), the i-th leaving state
  // i % states. Before each, prepare(i) sets it up (the pointer put in place), the window
  // is given 0.3 s to finish what the last input began, and then watched, 2 s the first
  // time in each state (a whole cycle of blinking text, 1.7 s) and 0.3 s later: what it
  // shows meanwhile (a blinking cursor or mode line, the marching box's steps in MOVE
  // mode) is not the input's doing. Only then does the clock start and press(i) make the
  // i-th input (a key press, a click), returning what lets it go again. A trial that
  // shows no change within 2 s is left out.
  std::vector<double> latencies(Window w, int trials, int states, const std::function<void(int)>& prepare,
                                const std::function<std::function<void()>(int)>& press) {
    XWindowAttributes at{};
    if (!XGetWindowAttributes(dpy_, w, &at)) return {};
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &rx, &ry, &child);
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    Damage damage = XDamageCreate(dpy_, DefaultRootWindow(dpy_), XDamageReportRawRectangles);
    XSync(dpy_, False);
    auto onWindow = [&](const XEvent& e) {
      if (e.type != damageBase_ + XDamageNotify) return false;
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
      return d.area.x < rx + at.width && d.area.x + d.area.width > rx && d.area.y < ry + at.height &&
             d.area.y + d.area.height > ry;
    };
    auto shown = [&] { return glyphs(w, at.width, at.height); };
    std::vector<PixelsSeen> alone(size_t(std::max(1, states)));
    std::vector<double> samples;
    for (int i = 0; i < trials; ++i) {
      if (prepare) prepare(i);
      XFlush(dpy_);
      auto t = Clock::now();
      XEvent e;
      while (nextEvent(e, t, 0.3)) {
      }
      PixelsSeen& seen = alone[size_t(i) % alone.size()];
      const double watch = seen.empty() ? 2.0 : 0.3;
      seen.add(shown());
      t = Clock::now();
      while (nextEvent(e, t, watch))
        if (onWindow(e)) seen.add(shown());
      drain();
      seen.add(shown());
      auto t0 = Clock::now();
      auto release = press(i);
      XFlush(dpy_);
      std::optional<double> ms;
      while (!ms && nextEvent(e, t0, 2.0)) {
        if (!onWindow(e)) continue;
        double at_ms = secondsSince(t0) * 1000;
        if (seen.anyNew(shown())) ms = at_ms;
      }
      release();
      XFlush(dpy_);
      if (ms) samples.push_back(*ms);
    }
    XDamageDestroy(dpy_, damage);
    if (samples.size() < size_t(trials) / 2) return {};
    std::sort(samples.begin(), samples.end());
    return samples;
  }

  // Key presses cycling through `keys`, the pointer resting in the window's middle.
  std::vector<double> keyLatencies(Window w, const std::vector<KeySym>& keys, int trials) {
    XWindowAttributes at{};
    if (!XGetWindowAttributes(dpy_, w, &at)) return {};
    XWarpPointer(dpy_, None, w, 0, 0, 0, 0, at.width / 2, at.height / 2);
    return latencies(w, trials, int(keys.size()), nullptr, [&](int i) -> std::function<void()> {
      KeyCode code = XKeysymToKeycode(dpy_, keys[size_t(i) % keys.size()]);
      XTestFakeKeyEvent(dpy_, code, True, 0);
      return [this, code] { XTestFakeKeyEvent(dpy_, code, False, 0); };
    });
  }

  // Clicks at a point of the window cycling through `buttons` (the pointer is put there
  // first).
  std::vector<double> clickLatencies(Window w, int x, int y, const std::vector<unsigned>& buttons, int trials) {
    return latencies(
        w, trials, int(buttons.size()), [&](int) { XWarpPointer(dpy_, None, w, 0, 0, 0, 0, x, y); },
        [&](int i) -> std::function<void()> {
          const unsigned button = buttons[size_t(i) % buttons.size()];
          // A quick click: the window holds the button for the program as long as it needs.
          XTestFakeButtonEvent(dpy_, button, True, 0);
          XTestFakeButtonEvent(dpy_, button, False, 0);
          return [] {};
        });
  }

 private:
  Window search(Window w, const std::string& part, int depth) {
    char* name = nullptr;
    if (depth > 0 && XFetchName(dpy_, w, &name) && name) {
      bool hit = std::string(name).find(part) != std::string::npos;
      XFree(name);
      if (hit) return w;
    }
    if (depth >= 2) return 0;
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, w, &root, &parent, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = search(kids[i], part, depth + 1);
    if (kids) XFree(kids);
    return found;
  }
  bool nextEvent(XEvent& e, Clock::time_point t0, double limit) {
    while (!XPending(dpy_)) {
      double left = limit - secondsSince(t0);
      if (left <= 0) return false;
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, int(left * 1000) + 1);
    }
    XNextEvent(dpy_, &e);
    return true;
  }
  void drain() {
    XSync(dpy_, False);
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
    }
  }
  // The window's pixels on the glyph rows of each text line (a line is a 25th of the
  // height; its last three 16ths hold the cursor), so a cursor blinking is not a change.
  std::vector<uint32_t> glyphs(Window w, int width, int height) {
    std::vector<uint32_t> px;
    XImage* img = grab(w, width, height);
    if (!img) return px;
    const int cell = std::max(1, height / 25);
    const uint32_t mask = img->depth >= 32 ? ~0u : (1u << img->depth) - 1;
    px.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
      if (y % cell >= cell * 13 / 16) continue;
      if (img->bits_per_pixel == 32) {
        const auto* row = reinterpret_cast<const uint32_t*>(img->data + size_t(y) * size_t(img->bytes_per_line));
        for (int x = 0; x < width; ++x) px.push_back(row[x] & mask);
      } else {
        for (int x = 0; x < width; ++x) px.push_back(uint32_t(XGetPixel(img, x, y)));
      }
    }
    if (img != shm_) XDestroyImage(img);
    return px;
  }
  // The window's picture, through shared memory where the server offers it: a tenth of
  // the time of a plain GetImage (0.3 ms against 4 ms for 1280 x 800), so each damage is
  // looked at as it comes, not after the last one's picture has been read.
  XImage* grab(Window w, int width, int height) {
    if (shm_ && (shm_->width != width || shm_->height != height)) dropShm();
    if (!shm_ && !shmRefused_) makeShm(width, height);
    if (shm_ && XShmGetImage(dpy_, w, shm_, 0, 0, AllPlanes)) return shm_;
    return XGetImage(dpy_, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
  }
  void makeShm(int width, int height) {
    shmRefused_ = !XShmQueryExtension(dpy_);
    if (shmRefused_) return;
    const int screen = DefaultScreen(dpy_);
    shm_ = XShmCreateImage(dpy_, DefaultVisual(dpy_, screen), unsigned(DefaultDepth(dpy_, screen)), ZPixmap, nullptr,
                           &shmInfo_, unsigned(width), unsigned(height));
    if (!shm_) {
      shmRefused_ = true;
      return;
    }
    shmInfo_.shmid = shmget(IPC_PRIVATE, size_t(shm_->bytes_per_line) * size_t(shm_->height), IPC_CREAT | 0600);
    void* at = shmInfo_.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shmInfo_.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      if (shmInfo_.shmid >= 0) shmctl(shmInfo_.shmid, IPC_RMID, nullptr);
      XDestroyImage(shm_);
      shm_ = nullptr;
      shmRefused_ = true;
      return;
    }
    shmInfo_.shmaddr = shm_->data = static_cast<char*>(at);
    shmInfo_.readOnly = False;
    XShmAttach(dpy_, &shmInfo_);
    XSync(dpy_, False);
    shmctl(shmInfo_.shmid, IPC_RMID, nullptr);  // gone once both sides let go
  }
  void dropShm() {
    if (!shm_) return;
    XShmDetach(dpy_, &shmInfo_);
    XSync(dpy_, False);
    shmdt(shmInfo_.shmaddr);
    shm_->data = nullptr;
    XDestroyImage(shm_);
    shm_ = nullptr;
  }

  std::string name_;
  std::unique_ptr<Child> server_;
  Display* dpy_ = nullptr;
  int damageBase_ = 0;
  XImage* shm_ = nullptr;
  XShmSegmentInfo shmInfo_{};
  bool shmRefused_ = false;
};

fs::path selfDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Presses and clicks timed for each figure: enough for a 90th percentile of its own.
constexpr int kTrials = 30;

void BM_WindowAgainstDosbox(benchmark::State& state) {
  auto xvfb = onPath("Xvfb");
  if (!xvfb) {
    state.SkipWithError("Xvfb is not installed (Debian package xvfb): no window figures");
    return;
  }
  auto dosbox = onPath("dosbox");
  const fs::path tesserix = selfDir() / "tesserix";
  const fs::path work = fs::temp_directory_path() / ("tesserix-bench-window-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "home");
  for (auto _ : state) {
    XSession x(*xvfb);
    if (!x.ok()) {
      state.SkipWithError("Xvfb did not start (or lacks DAMAGE or XTEST)");
      return;
    }
    const std::vector<std::string> env{"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "HOME=" + (work / "home").string(),
                                       "XDG_DATA_HOME=" + (work / "data").string()};
    auto run = [&](const std::vector<std::string>& extra, const std::string& script) {
      fs::path drive = work / "A";
      fs::remove_all(drive);
      Child make({tesserix.string(), "--make-drive", drive.string()}, env);
      while (make.alive()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::vector<std::string> argv{tesserix.string(), "--drive", "A=" + drive.string(), "--clock",
                                    "2026-12-23 10:00:00"};
      if (std::find(extra.begin(), extra.end(), "--mouse") == extra.end()) argv.insert(argv.end(), {"--mouse", "none"});
      if (!script.empty()) {
        std::ofstream(work / "play.script") << script;
        argv.insert(argv.end(), {"--script", (work / "play.script").string()});
      }
      argv.insert(argv.end(), extra.begin(), extra.end());
      return std::make_unique<Child>(argv, env);
    };
    // The median, the 90th percentile and the largest of sorted samples.
    auto record = [&](const std::string& name, const std::vector<double>& ms) {
      if (ms.empty()) return;
      state.counters[name + "_ms"] = ms[ms.size() / 2];
      state.counters[name + "_p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
      state.counters[name + "_max_ms"] = ms.back();
    };
    double peak = 0;
    {
      auto app = run({"--run", ""}, "");
      if (!x.findWindow("Tesserix", 10)) {
        state.SkipWithError("the tesserix window did not appear");
        return;
      }
      std::this_thread::sleep_for(std::chrono::seconds(2));
      state.counters["idle_prompt_pct"] = idlePercent(app->pid(), 8);
      peak = std::max(peak, peakMiB(app->pid()));
    }
    {
      auto app = run({}, "");
      Window w = x.findWindow("Tesserix", 10);
      std::this_thread::sleep_for(std::chrono::seconds(6));  // the title, then the start menu
      state.counters["idle_menu_pct"] = idlePercent(app->pid(), 8);
      record("latency", x.keyLatencies(w, {XK_Down, XK_Up}, kTrials));
      peak = std::max(peak, peakMiB(app->pid()));
    }
    {
      // The bus mouse and its driver, in a game's SELECT mode: a left click on the panel
      // in the board's middle takes it (MOVE mode), a right click puts it down.
      auto app = run({"--mouse", "bus"}, "wait 3000\nkey RETURN RETURN RETURN RETURN RETURN\nwait 600000\n");
      Window w = x.findWindow("Tesserix", 10);
      std::this_thread::sleep_for(std::chrono::seconds(9));
      XWindowAttributes at{};
      XGetWindowAttributes(x.dpy(), w, &at);
      const int scale = std::max(1, at.width / 640);
      record("click_latency", x.clickLatencies(w, 211 * scale, 206 * scale, {1, 3}, kTrials));
    }
    {
      auto app = run({}, "wait 3000\nkey RETURN RETURN RETURN RETURN RETURN\nwait 600000\n");
      x.findWindow("Tesserix", 10);
      std::this_thread::sleep_for(std::chrono::seconds(9));  // into a game's SELECT mode
      state.counters["idle_play_pct"] = idlePercent(app->pid(), 8);
      peak = std::max(peak, peakMiB(app->pid()));
    }
    state.counters["peak_mib"] = peak;
    if (!dosbox) {
      state.SetLabel("dosbox is not installed (Debian package dosbox): no DOSBox figures");
      continue;
    }
    Child box({dosbox->string()}, env);
    Window w = x.findWindow("DOSBox", 15);
    if (!w) {
      state.SetLabel("the DOSBox window did not appear");
      continue;
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
    state.counters["dosbox_idle_pct"] = idlePercent(box.pid(), 8);
    record("dosbox_latency", x.keyLatencies(w, {XK_w, XK_BackSpace}, kTrials));
    state.counters["dosbox_peak_mib"] = peakMiB(box.pid());
  }
  fs::remove_all(work);
}
BENCHMARK(BM_WindowAgainstDosbox)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The page in Debian's chromium (bench/page-idle.mjs: every process of the browser, at the
// start menu and in SELECT mode) against DOSBox idle at its prompt, in the same run.
void BM_PageAgainstDosbox(benchmark::State& state) {
  const fs::path root = selfDir().parent_path();
  const fs::path web = root / "build-web";
  auto node = onPath("node");
  const fs::path chromium = getenv("CHROMIUM") ? getenv("CHROMIUM") : "/usr/bin/chromium";
  if (!fs::exists(web / "tesserix.wasm") || !node || access(chromium.c_str(), X_OK) != 0 ||
      !fs::exists(root / "node_modules/puppeteer-core")) {
    state.SkipWithError("no page figures: they need make web, node, chromium and puppeteer-core");
    return;
  }
  auto xvfb = onPath("Xvfb");
  auto dosbox = onPath("dosbox");
  const fs::path work = fs::temp_directory_path() / ("tesserix-bench-page-" + std::to_string(getpid()));
  fs::create_directories(work / "home");
  for (auto _ : state) {
    const std::string cmd = "cd '" + root.string() + "' && '" + node->string() + "' bench/page-idle.mjs '" + web.string() +
                            "' '" + chromium.string() + "' 8 2>/dev/null";
    std::string json;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      while (fgets(buf, sizeof buf, p)) json += buf;
      pclose(p);
    }
    auto field = [&](const std::string& key) -> std::optional<double> {
      auto at = json.find("\"" + key + "\":");
      if (at == std::string::npos) return std::nullopt;
      return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
    };
    if (auto v = field("menu_pct")) state.counters["page_menu_pct"] = *v;
    if (auto v = field("play_pct")) state.counters["page_play_pct"] = *v;
    if (!xvfb || !dosbox) {
      state.SetLabel("no DOSBox figure: it needs Xvfb and dosbox");
      continue;
    }
    XSession x(*xvfb);
    if (!x.ok()) {
      state.SetLabel("Xvfb did not start");
      continue;
    }
    Child box({dosbox->string()}, {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "HOME=" + (work / "home").string()});
    if (!x.findWindow("DOSBox", 15)) {
      state.SetLabel("the DOSBox window did not appear");
      continue;
    }
    std::this_thread::sleep_for(std::chrono::seconds(4));
    state.counters["dosbox_idle_pct"] = idlePercent(box.pid(), 8);
  }
  fs::remove_all(work);
}
BENCHMARK(BM_PageAgainstDosbox)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
#endif
