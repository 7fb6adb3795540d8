#include "host/window/window-host.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/runner/recorder.h"
#include "host/runner/screen-file.h"
#include "host/runner/script-player.h"
#include "host/runner/trace-log.h"
#include "host/shared/data-dirs.h"
#include "host/window/sdl-keys.h"
#include "machine/machine.h"
#include "machine/video-out.h"

namespace tx::host {

namespace {

constexpr int kW = machine::Display::kWidth, kH = machine::Display::kHeight;
constexpr char kTitle[] = "Tesserix";
// Machine time may run this far ahead of host time before the host sleeps: an idle
// keyboard poll costs 12 ms of machine time, and sleeping after two of them rather than
// after each halves the wake-ups (and the CPU an idle window costs). Input ends a sleep
// at once, so it costs no latency; frames and tones stay within about a frame of their
// time.
constexpr uint64_t kSleepAfterUs = 20'000;
constexpr uint64_t kLongestSleepUs = 30'000;
// With no tone sounding or to come, no sound can run dry: the host lets the machine run
// on further and sleeps longer (four idle polls), halving the wake-ups again. What is
// drawn meanwhile still shows within three frames of its time.
constexpr uint64_t kQuietSleepAfterUs = 40'000;
constexpr uint64_t kQuietLongestSleepUs = 50'000;
// Host events are taken at most this often at the program's polls.
constexpr uint64_t kPumpEveryUs = 4'000;
// Machine time between two looks at whether the screen changed.
constexpr uint64_t kFrameCheckUs = 1'000;
// How far ahead of host time a program may run on after input woke it from a sleep
// (more than the lead it sleeps at, plus one idle poll).
constexpr uint64_t kWakeAheadUs = 64'000;
// How long a note (a screenshot saved) stays in the window title.
constexpr uint64_t kNoteUs = 4'000'000;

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
    : settings_(settings), muted_(settings.mute), scale_(settings.scale > 0 ? settings.scale : 2) {}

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
  audio_.reset();
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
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
  if (hostUs() - pumpedAtUs_ >= kPumpEveryUs) pumpEvents();
  if (player_) player_->onPoll(idle);
  const bool steering = seamless() && mouseAttached();
  if (steering) pointer_.steer(*m_);
  if (mouseAttached()) feedButtons();
  showHostCursor(!steering || pointer_.held(m_->clock.now()));
  pace();
}

// Seamless, the driver's arrow stands for the host pointer; while a program holds its
// pointer (hidden, as the game's MOVE mode does) the host pointer goes its own way and
// shows itself.
void WindowHost::showHostCursor(bool show) {
  if (show != hostCursorHidden_) return;
  hostCursorHidden_ = !show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void WindowHost::pace() {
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
    const bool quiet = m.beeper.busyUntil() <= nowUs;
    if (ahead < (quiet ? kQuietSleepAfterUs : kSleepAfterUs) && !sleeping) return;  // carried to the next poll
    sleeping = true;
    if (ahead < 1000) return;  // below the sleep granularity
    // The sound card holds 50 ms of queued sound, more than the longest sleep.
    uint64_t waitUs = std::min(ahead, quiet ? kQuietLongestSleepUs : kLongestSleepUs);
    if (framePending_) waitUs = std::min(waitUs, std::max<uint64_t>(presentAllowedUs_ - std::min(host, presentAllowedUs_), 1000));
    // A key or a click ends the sleep: the program takes it at once, a little ahead of
    // host time, and later sleeps make that up, so its pace stays what it was.
    if (sleepUntilInput(waitUs) && ahead <= kWakeAheadUs) return;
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
    return false;
  }
  bool input = isInput(e);
  handle(e);
  return pumpEvents() || input;
}

bool WindowHost::isInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return true;
    default:
      return false;
  }
}

bool WindowHost::pumpEvents() {
  pumpedAtUs_ = hostUs();
  SDL_Event e;
  bool input = false;
  while (SDL_PollEvent(&e)) {
    input = input || isInput(e);
    handle(e);
  }
  if (m_) input_.typed().flush(m_->keyboard);
  if (m_)
    for (uint8_t k : gamepads_.repeats(hostUs())) m_->keyboard.keyDown(k);
  // Destroyed by another client rather than closed: the same end.
  if (x11Watch_.gone()) throw machine::PowerOff{0};
  return input;
}

void WindowHost::handle(const SDL_Event& e) {
  x11Watch_.onEvent(e);
  switch (e.type) {
    case SDL_QUIT:
      throw machine::PowerOff{0};
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      onKey(e.key);
      break;
    case SDL_TEXTINPUT:
      onText(e.text);
      break;
    case SDL_MOUSEMOTION:
      onMotion(e.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      onButton(e.button);
      break;
    case SDL_WINDOWEVENT:
      onWindow(e.window);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      onGamepadKeys(gamepads_.handle(e, hostUs()));
      break;
    default:
      break;
  }
}

void WindowHost::onKey(const SDL_KeyboardEvent& e) {
  machine::Machine& m = *m_;
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Scancode sc = e.keysym.scancode;
  const Uint16 mod = e.keysym.mod;
  if (down && onHotkey(e)) return;
  const auto mapped = mappedKey(sc);
  const auto key = mapped ? mapped : pc98KeyFor(sc);
  if (!key) return;
  // A character key waits for the text it types (in this same batch of events); one the
  // player put on another key is that key, whatever the host types with it.
  if (down) input_.keyDown(m.keyboard, *key, e.repeat, !mapped && !(mod & (KMOD_CTRL | KMOD_LALT)));
  else input_.keyUp(m.keyboard, *key, padHeld_.count(*key) != 0);
}

bool WindowHost::onHotkey(const SDL_KeyboardEvent& e) {
  const SDL_Scancode sc = e.keysym.scancode;
  const Uint16 mod = e.keysym.mod;
  if ((mod & KMOD_ALT) && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)) {
    if (!e.repeat) toggleFullscreen();
    return true;
  }
  if (!(mod & KMOD_CTRL)) return false;
  switch (sc) {
    case SDL_SCANCODE_F5:
      if (!e.repeat) saveScreenshot();
      return true;
    case SDL_SCANCODE_F8:
      if (!e.repeat) toggleMute();
      return true;
    case SDL_SCANCODE_F10:
      if (!e.repeat) releasePointer();
      return true;
    default:
      return false;
  }
}

std::optional<uint8_t> WindowHost::mappedKey(SDL_Scancode sc) const {
  for (const auto& k : settings_.keys)
    if (k.host == int(sc)) return k.pc98;
  return std::nullopt;
}

void WindowHost::onGamepadKeys(const std::vector<Gamepads::KeyChange>& changes) {
  if (!m_) return;
  for (const auto& c : changes) {
    if (c.down) {
      padHeld_.insert(c.scan);
      m_->keyboard.keyDown(c.scan);
    } else if (padHeld_.erase(c.scan) && !input_.holds(c.scan)) {
      // Still held on the keyboard: the key stays down.
      m_->keyboard.keyUp(c.scan);
    }
  }
}

void WindowHost::toggleMute() {
  muted_ = !muted_;
  if (audio_) audio_->setMuted(muted_);
  noteUntilUs_ = 0;
  if (muted_) setTitle(stateTitle());
  else showNote("sound on (Ctrl+F8 mutes)");
}

void WindowHost::onText(const SDL_TextInputEvent& e) {
  std::string_view text(e.text);
  if (input_.typed().text(m_->keyboard, text)) return;
  // Other ASCII arrives through the key matrix; only what an input method composes
  // comes here.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return;
  typeComposed(m_->keyboard, text);
}

void WindowHost::onMotion(const SDL_MouseMotionEvent& e) {
  if (!mouseAttached()) return;
  if (captured_) {
    m_->mouseFeed.move(e.xrel, e.yrel);
  } else if (seamless() && insideWindow(e.x, e.y)) {
    // Over the letterbox border the pointer is held at the screen's edge; once the host
    // pointer has left the window (the motion that tells so lies outside it), the
    // driver's pointer stays where it was last seen.
    pointer_.follow(*m_, {std::clamp(e.x, 0, kW - 1), std::clamp(e.y, 0, kH - 1)});
  }
}

// Ctrl+F10: a captured pointer is let go; a seamless one is no longer moved by the
// host until it comes back into the window.
void WindowHost::releasePointer() {
  if (captured_) {
    setCaptured(false);
    return;
  }
  if (!seamless()) return;
  warpsOff_ = true;
  showNote("pointer released");
}

bool WindowHost::insideWindow(int x, int y) const {
  int wx = 0, wy = 0, w = 0, h = 0;
  SDL_RenderLogicalToWindow(renderer_, float(x), float(y), &wx, &wy);
  SDL_GetWindowSize(window_, &w, &h);
  return wx >= 0 && wy >= 0 && wx < w && wy < h;
}

void WindowHost::onButton(const SDL_MouseButtonEvent& e) {
  if (!mouseAttached()) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  if (down && !captured_ && !seamless()) {
    // The click that captures the pointer is not the program's.
    setCaptured(true);
    return;
  }
  if (down) warpsOff_ = false;
  if (seamless() && insideWindow(e.x, e.y))
    pointer_.setTarget({std::clamp(e.x, 0, kW - 1), std::clamp(e.y, 0, kH - 1)});
  if (e.button == SDL_BUTTON_LEFT || e.button == SDL_BUTTON_RIGHT)
    input_.button(e.button == SDL_BUTTON_LEFT, down, m_->clock.now());
  feedButtons();
}

void WindowHost::feedButtons() {
  // Seamless, a click happens where the host pointer is, once the driver's is there too.
  input_.feedButtons(*m_, !seamless() || pointer_.settled());
}

void WindowHost::onWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      setCaptured(false);
      releaseInputs();
      break;
    case SDL_WINDOWEVENT_ENTER:
      warpsOff_ = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // A window the player resized keeps the scale that fills it; fullscreen says
      // nothing of the scale to come back to.
      // The size the window opened at (smaller than asked on a small display) is not
      // the player's choice.
      if (!fullscreen() && (e.data1 != openedW_ || e.data2 != openedH_))
        scale_ = std::clamp(std::min(e.data1 / kW, e.data2 / kH), 1, 16);
      presentIfDue(true);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      presentIfDue(true);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      throw machine::PowerOff{0};
    default:
      break;
  }
}

void WindowHost::onPointerSet(int x, int y) {
  if (!m_ || !seamless()) return;
  ScreenPoint p{std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1)};
  // A program that holds the pointer sets it on every pass: the host pointer follows
  // the first set and then is the player's, so it can always leave the window.
  const bool hold = pointer_.repeatsHold(p, m_->clock.now());
  pointer_.pointerSet(*m_, p);
  if (hold || warpsOff_) return;
  if (SDL_GetMouseFocus() != window_) return;  // never pull the pointer from elsewhere
  int wx = 0, wy = 0, hx = 0, hy = 0;
  SDL_RenderLogicalToWindow(renderer_, float(p.x) + 0.5f, float(p.y) + 0.5f, &wx, &wy);
  SDL_GetMouseState(&hx, &hy);
  if (hx == wx && hy == wy) return;
  SDL_WarpMouseInWindow(window_, wx, wy);
}

bool WindowHost::mouseAttached() const { return host::mouseAttached(m_); }

bool WindowHost::seamless() const { return m_ && !captured_ && seamlessMode(settings_.mouseMode, *m_); }

void WindowHost::setCaptured(bool on) {
  if (on == captured_) return;
  if (on && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
  if (!on) SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = on;
  noteUntilUs_ = 0;
  setTitle(stateTitle());
  input_.releaseButtons(m_);
}

void WindowHost::releaseInputs() {
  if (!m_) return;
  input_.releaseAll(*m_);
  gamepads_.releaseAll();
  for (uint8_t k : padHeld_) m_->keyboard.keyUp(k);
  padHeld_.clear();
}

void WindowHost::presentIfDue(bool force) {
  expireNote();
  // Looked at again once the program has run a little (the compare of what the screen
  // shows is cheap, but a busy loop polls every few microseconds).
  const uint64_t mach = m_ ? m_->clock.now() : 0;
  if (force || mach - checkedMachineUs_ >= kFrameCheckUs || mach < checkedMachineUs_) {
    checkedMachineUs_ = mach;
    if (uploadChanges()) framePending_ = true;
  }
  // A changed frame goes out as soon as it is composed, but not faster than the display
  // refreshes.
  const uint64_t now = hostUs();
  if (force || (framePending_ && now >= presentAllowedUs_)) {
    redraw(force);
    framePending_ = false;
    presentAllowedUs_ = now + framePeriodUs_;
  }
}

bool WindowHost::uploadChanges() {
  if (!m_) return false;
  const auto& bands = composer_.update(*m_, m_->clock.now());
  const auto frame = composer_.frame();
  for (const auto& b : bands) {
    SDL_Rect r{0, b.first, kW, b.count};
    SDL_UpdateTexture(texture_, &r, frame.data() + size_t(b.first) * kW, kW * int(sizeof(uint32_t)));
    shownBands_.push_back(b);
  }
  return !bands.empty();
}

void WindowHost::redraw(bool whole) {
  // The software renderer draws into the window's own surface, which keeps what it
  // shows between frames: only the changed lines need drawing again.
  if (!whole && softwareRenderer_) {
    for (const auto& b : shownBands_) {
      SDL_Rect r{0, b.first, kW, b.count};
      SDL_RenderCopy(renderer_, texture_, &r, &r);
    }
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  }
  shownBands_.clear();
  SDL_RenderPresent(renderer_);
}

void WindowHost::toggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) keepWindowedPlace();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (full) restoreWindowedPlace();
  presentIfDue(true);
}

void WindowHost::keepWindowedPlace() {
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

// Without a window manager nothing tells SDL that the window got its old size back, and
// it goes on drawing for the whole screen (the picture offset and cut off): the size
// and place are put back here, which also tells it.
void WindowHost::restoreWindowedPlace() {
  SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
  SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

void WindowHost::saveScreenshot() {
  if (!m_) return;
  auto path = newScreenshotPath();
  if (!path) {
    showNote("no folder for screenshots");
    return;
  }
  auto err = writePng(*path, captureFrame(*m_));
  showNote(err.empty() ? "screenshot saved: " + path->string() : err);
}

std::string WindowHost::stateTitle() const {
  std::string t = captured_ ? "mouse captured: Ctrl+F10 releases it" : "";
  if (muted_) t += std::string(t.empty() ? "" : ", ") + "sound off: Ctrl+F8";
  return t;
}

bool WindowHost::fullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP); }

std::string WindowHost::title() const {
  const char* t = window_ ? SDL_GetWindowTitle(window_) : nullptr;
  return t ? t : "";
}

void WindowHost::showNote(const std::string& note) {
  setTitle(note);
  noteUntilUs_ = hostUs() + kNoteUs;
}

void WindowHost::expireNote() {
  if (noteUntilUs_ == 0 || hostUs() < noteUntilUs_) return;
  noteUntilUs_ = 0;
  setTitle(stateTitle());
}

void WindowHost::setTitle(const std::string& extra) {
  std::string t = extra.empty() ? std::string(kTitle) : std::string(kTitle) + " - " + extra;
  SDL_SetWindowTitle(window_, t.c_str());
}

}  // namespace tx::host
