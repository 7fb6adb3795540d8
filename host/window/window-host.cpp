#include "host/window/window-host.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/runner/recorder.h"
#include "host/runner/script-player.h"
#include "host/runner/trace-log.h"
#include "machine/machine.h"

namespace tx::host {

namespace {

// Machine time may run this far ahead of host time before the host sleeps: an idle
// keyboard poll costs 12 ms of machine time, and sleeping after two of them rather than
// after each halves the wake-ups (and the CPU an idle window costs). Input ends a sleep
// at once, so it costs no latency; frames and tones stay within about a frame of their
// time.
constexpr uint64_t kSleepAfterUs = 20'000;
constexpr uint64_t kLongestSleepUs = 30'000;
// With no tone sounding or to come, no sound can run dry: the host lets the machine run
// on further and sleeps longer (four idle polls), halving the wake-ups again. What is
// drawn meanwhile still shows within three frames of its time. The longest sleep covers
// that lead and the idle poll that crossed it, so the host wakes once a lead, not a
// second time for the last millisecond or two.
constexpr uint64_t kQuietSleepAfterUs = 40'000;
constexpr uint64_t kQuietLongestSleepUs = 60'000;
// Host events are taken at most this often at the program's polls.
constexpr uint64_t kPumpEveryUs = 4'000;
// How far ahead of host time a program may run on after input woke it from a sleep
// (more than the lead it sleeps at, plus one idle poll).
constexpr uint64_t kWakeAheadUs = 64'000;
// How far ahead of host time a program may run on while a click is on its way to it
// (ClickWatch): the lead it sleeps at, a button's hold, a serial packet and two passes.
constexpr uint64_t kClickAheadUs = 150'000;

// SIGTERM and SIGINT ask the machine to power off as a close does, at the next poll;
// one that is not done within this long (a program that stopped polling, a window
// system that does not answer) is ended by the alarm, and a second signal ends it at
// once.
constexpr unsigned kQuitWithinSec = 3;
std::atomic<bool> quitAsked{false};

void onQuitSignal(int sig) {
  if (quitAsked.exchange(true)) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  ::alarm(kQuitWithinSec);
}

void catchQuitSignals(bool on) {
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction sa {};
    sa.sa_handler = on ? onQuitSignal : SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

// Whether the renderer draws through a GL that rasterises on the CPU (llvmpipe and its
// kin: no GPU, a virtual machine, an X server without acceleration). Such a GL spends
// far more on presenting one scaled frame than SDL's own blitter does.
bool onSoftwareGl(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name) return false;
  std::string_view n = name;
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (n.find(soft) != std::string_view::npos) return true;
  return false;
}

// Whether the host has a GPU device to render with (a DRM node).
bool hasGpu() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

}  // namespace

WindowHost::WindowHost(const WindowSettings& settings)
    : settings_(settings),
      muted_(settings.mute),
      scale_(settings.scale > 0 ? settings.scale : 2),
      askedScale_(scale_) {}

std::unique_ptr<WindowHost> WindowHost::open(const WindowSettings& settings, std::string& error) {
  // Relative motion stays in host counts, not scaled to the logical screen.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Without a display server SDL would fall back to drawing into nothing; only an
  // explicit SDL_VIDEODRIVER choice (a console driver, the dummy driver) goes ahead.
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const bool chosen = requested && requested[0];
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool hasX11 = x11 && x11[0], hasWayland = wayland && wayland[0];
  if (!chosen && !hasX11 && !hasWayland) {
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless";
    return nullptr;
  }
  // SDL's own handlers only queue a quit event, which a hung teardown never takes.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only X is offered: trying Wayland after it fails would only add its own complaint.
  if (!chosen && !hasWayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + "); use --headless";
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view drv = driver ? driver : "";
  if (!chosen && (drv == "offscreen" || drv == "dummy")) {
    SDL_Quit();
    error = "no display to open a window on; use --headless";
    return nullptr;
  }
  std::unique_ptr<WindowHost> host(new WindowHost(settings));
  if (!host->create(error)) return nullptr;
  quitAsked = false;
  catchQuitSignals(true);
  return host;
}

bool WindowHost::create(std::string& error) {
  int scale = scale_;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    int fit = std::max(1, std::min(usable.w / kW, usable.h / kH));
    scale = std::min(scale, fit);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | (settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  windowed_ = {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), kW * scale, kH * scale};
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * scale, kH * scale, flags);
  if (!window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  openedW_ = kW * scale;
  openedH_ = kH * scale;
  const char* chosenRenderer = std::getenv("SDL_RENDER_DRIVER");
  const bool chosen = chosenRenderer && chosenRenderer[0];
  // Without a GPU any GL would rasterise on the CPU: not even tried, so its libraries
  // (tens of MiB) are never loaded.
  if (chosen || hasGpu()) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ && !chosen && onSoftwareGl(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    // Straight to the window system's own image transfer, not through that GL again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
    return false;
  }
  // Smaller than one host pixel per machine pixel would only cut the screen off (set
  // once the renderer has made the window what it needs).
  SDL_SetWindowMinimumSize(window_, kW, kH);
  // The logical size letterboxes a fullscreen or resized window, square pixels kept.
  SDL_RenderSetLogicalSize(renderer_, kW, kH);
  // Whole multiples only, so every machine pixel is the same size on the host.
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  if (!texture_) {
    error = std::string("cannot make the screen texture (") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_RendererInfo info{};
  softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
      mode.refresh_rate > 0)
    framePeriodUs_ = 1'000'000 / uint64_t(mode.refresh_rate);
  x11Watch_.watch(window_);
  // X's event wait sleeps in the kernel until input comes; other drivers' waits poll.
  waitsOnInput_ = std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "x11";
  audio_ = std::make_unique<AudioOut>(settings_.volume);
  audio_->setMuted(muted_);
  setTitle(stateTitle());
  // Without the subsystem there are simply no gamepads; pads present now arrive as
  // added events like those plugged in later.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_StartTextInput();
  return true;
}

WindowHost::~WindowHost() {
  // From here a signal ends the process as it would any other.
  catchQuitSignals(false);
  audio_.reset();
  // What SDL would do to a window another client destroyed can hang (it waits for the
  // window to be unmapped) or fail; the process is ending anyway.
  if (x11Watch_.gone()) return;
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
  ::alarm(0);
}

void WindowHost::checkQuit() const {
  // Destroyed by another client rather than closed, or asked to end: the same end.
  if (x11Watch_.gone() || quitAsked) throw machine::PowerOff{0};
}

void WindowHost::attach(machine::Machine& m, ScriptPlayer* player, TraceLog* trace, Recorder* recorder) {
  m_ = &m;
  player_ = player;
  trace_ = trace;
  recorder_ = recorder;
  pace_.restart();
  composer_.invalidate();
}

uint64_t WindowHost::hostUs() const {
  static const double usPerTick = 1e6 / double(SDL_GetPerformanceFrequency());
  return uint64_t(double(SDL_GetPerformanceCounter()) * usPerTick);
}

void WindowHost::onTrace(uint64_t ms, const std::string& line) {
  if (trace_) trace_->write(ms, line);
}

void WindowHost::onPoll(bool idle) {
  if (!m_) return;
  if (!recorder_) return takeInput(idle);
  recorder_->pollBegins(*m_);
  try {
    takeInput(idle);
  } catch (const machine::PowerOff&) {
    recorder_->pollEnds(*m_, idle);
    throw;
  }
  recorder_->pollEnds(*m_, idle);
}

void WindowHost::takeInput(bool idle) {
  // A program polls far more often than input can come; every sleep also looks.
  const bool input = hostUs() - pumpedAtUs_ >= kPumpEveryUs && pumpEvents();
  if (player_) player_->onPoll(idle);
  const bool steering = seamless() && mouseAttached();
  if (steering) pointer_.steer(*m_);
  if (mouseAttached()) feedButtons();
  if (clicks_.poll(idle, input_.buttonsWaiting(), m_->mouseFeed, m_->clock.now())) {
    // What the program drew in answer is looked at now, however little machine time
    // passed.
    checkedMachineUs_ = 0;
    presentIfDue(false, true);
  }
  showHostCursor(!steering || pointer_.held(m_->clock.now()));
  pace(idle, input);
}

void WindowHost::pace(bool idle, bool inputTaken) {
  machine::Machine& m = *m_;
  const uint64_t mach = m.clock.now();
  pace_.begin(hostUs(), mach);
  bool sleeping = false;
  for (;;) {
    const uint64_t host = hostUs();
    const auto [ahead, soundUpToUs, nowUs] = pace_.step(host, mach);
    if (audio_) audio_->pump(m, soundUpToUs);
    presentIfDue(false);
    if (ahead == 0) return;
    // Input goes to the program before any sleep: it runs on until it waits for input
    // again (an idle poll), and what it drew meanwhile goes out then.
    if (ahead <= kWakeAheadUs && (inputTaken || (responding_ && !idle))) {
      responding_ = true;
      return;
    }
    if (clicks_.following() && ahead <= kClickAheadUs) return;
    if (responding_ && idle) {
      checkedMachineUs_ = 0;
      presentIfDue(false, keyAnswer_);
      responding_ = keyAnswer_ = false;
      continue;
    }
    const bool quiet = m.beeper.busyUntil() <= nowUs;
    if (ahead < (quiet ? kQuietSleepAfterUs : kSleepAfterUs) && !sleeping) return;  // carried to the next poll
    sleeping = true;
    if (ahead < 1000) return;  // below the sleep granularity
    // The sound card holds 50 ms of queued sound, more than the longest sleep.
    uint64_t waitUs = std::min(ahead, quiet ? kQuietLongestSleepUs : kLongestSleepUs);
    if (framePending_) waitUs = std::min(waitUs, std::max<uint64_t>(presentAllowedUs_ - std::min(host, presentAllowedUs_), 1000));
    // A key, a click or pointer motion ends the sleep: the program takes it at once, a
    // little ahead of host time, and later sleeps make that up, so its pace stays.
    if (sleepUntilInput(waitUs) && ahead <= kWakeAheadUs) {
      responding_ = true;
      return;
    }
  }
}

bool WindowHost::sleepUntilInput(uint64_t us) {
  if (!waitsOnInput_) {
    // A plain sleep where SDL's own wait would poll every millisecond.
    SDL_Delay(Uint32(us / 1000));
    return pumpEvents();
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, int(us / 1000)) != 1) {
    pumpedAtUs_ = hostUs();  // the wait took every event there was
    checkQuit();
    return false;
  }
  bool input = isInput(e);
  handle(e);
  return pumpEvents() || input;
}

}  // namespace tx::host
