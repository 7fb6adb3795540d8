#include "host/web/web-host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "host/runner/script-player.h"
#include "host/runner/trace-log.h"
#include "host/shared/key-names.h"
#include "host/web/web-keys.h"
#include "machine/devices/keyboard.h"
#include "machine/machine.h"
#include "machine/video-out.h"

namespace tx::web {

namespace {

constexpr int kW = machine::Display::kWidth, kH = machine::Display::kHeight;
constexpr const char* kCanvas = "#screen";
// Machine time may run this far ahead of the page's clock before the program sleeps.
// With the beeper quiet it runs further ahead than the window's and sleeps twice as long:
// each of a page's wakes (a timer task and the stack's unwinding and rewinding) costs far
// more than a process's, and running ahead adds no delay to input, which ends the sleep.
constexpr uint64_t kSleepAfterUs = 10'000;
constexpr uint64_t kQuietSleepAfterUs = 90'000;
constexpr uint64_t kQuietLongestSleepUs = 100'000;
constexpr uint64_t kWakeAheadUs = 128'000;
constexpr uint64_t kLeftAfterSleepUs = 5'000;
// However busy the program, the page gets its turn this often (events, painting).
constexpr uint64_t kYieldEveryUs = 16'000;
constexpr uint64_t kFrameUs = 16'667;
// A hidden page sleeps in long pieces and paints nothing.
constexpr uint64_t kHiddenSleepUs = 100'000;
// A program that sets the pointer this often holds it in place (the play's MOVE mode).
constexpr uint64_t kPinWindowUs = 150'000;
constexpr int kPinCalls = 3;
// A finger's press waits this long after the pointer reached it, and for the pointer at
// most this long.
constexpr uint64_t kTouchDwellUs = 60'000;
constexpr uint64_t kTouchWaitUs = 1'000'000;

// A sleep of `ms` that the page's input ends early (Module.txWake): 1 when it did.
EM_JS(int, tx_web_sleep, (int ms), {
  return Asyncify.handleSleep(function(wakeUp) {
    var done = false;
    var timer = 0;
    function end(input) {
      if (done) return;
      done = true;
      clearTimeout(timer);
      Module.txWake = null;
      wakeUp(input);
    }
    timer = setTimeout(function() { end(0); }, ms);
    // Called while an event is handled: the program wakes once that is over.
    Module.txWake = function() { Promise.resolve().then(function() { end(1); }); };
  });
});

void wakeProgram() {
  EM_ASM({ if (Module.txWake) Module.txWake(); });
}

struct CanvasRect {
  double left, top, width, height;
};

CanvasRect canvasRect() {
  double r[4] = {0, 0, 0, 0};
  EM_ASM(
      {
        const c = document.getElementById('screen');
        if (!c) return;
        const b = c.getBoundingClientRect();
        HEAPF64[($0 >> 3) + 0] = b.left;
        HEAPF64[($0 >> 3) + 1] = b.top;
        HEAPF64[($0 >> 3) + 2] = b.width;
        HEAPF64[($0 >> 3) + 3] = b.height;
      },
      r);
  return {r[0], r[1], r[2], r[3]};
}

}  // namespace

WebHost::WebHost(int volume, host::MouseMode mouseMode) : volume_(volume), mouseMode_(mouseMode) {
  rgba_.assign(size_t(kW) * kH * 4, 255);
  audio_ = std::make_unique<WebAudioOut>(volume_);
  const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  emscripten_set_keydown_callback(doc, this, EM_TRUE, &WebHost::keyCallback);
  emscripten_set_keyup_callback(doc, this, EM_TRUE, &WebHost::keyCallback);
  emscripten_set_mousemove_callback(doc, this, EM_TRUE, &WebHost::mouseCallback);
  emscripten_set_mousedown_callback(doc, this, EM_TRUE, &WebHost::mouseCallback);
  emscripten_set_mouseup_callback(doc, this, EM_TRUE, &WebHost::mouseCallback);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebHost::blurCallback);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebHost::visibilityCallback);
  emscripten_set_pointerlockchange_callback(doc, this, EM_TRUE, &WebHost::lockCallback);
  EmscriptenVisibilityChangeEvent v{};
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden;
}

WebHost::~WebHost() {
  const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  emscripten_set_keydown_callback(doc, nullptr, EM_TRUE, nullptr);
  emscripten_set_keyup_callback(doc, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(doc, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(doc, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(doc, nullptr, EM_TRUE, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
  emscripten_set_pointerlockchange_callback(doc, nullptr, EM_TRUE, nullptr);
  if (locked_) emscripten_exit_pointerlock();
}

void WebHost::attach(machine::Machine& m, host::ScriptPlayer* player, host::TraceLog* trace) {
  m_ = &m;
  player_ = player;
  trace_ = trace;
  pace_.restart();
  composer_.invalidate();
}

uint64_t WebHost::hostUs() const { return uint64_t(emscripten_get_now() * 1000.0); }

// ---- the browser's events, taken while the program sleeps ----

EM_BOOL WebHost::keyCallback(int type, const EmscriptenKeyboardEvent* e, void* self) {
  auto* h = static_cast<WebHost*>(self);
  // An input method at work: what it composes comes as text (typeText).
  if (e->keyCode == 229 || std::strcmp(e->key, "Process") == 0) return EM_FALSE;
  auto key = pc98KeyForCode(e->code);
  if (!key) return EM_FALSE;  // the browser's own (Ctrl+R, F11, ...)
  // Alt+Enter is the page's (fullscreen).
  if (e->altKey && *key == machine::scan::kReturn) return EM_FALSE;
  Event ev;
  ev.kind = Event::Key;
  ev.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  ev.repeat = e->repeat;
  ev.ctrl = e->ctrlKey;
  ev.alt = e->altKey;
  ev.scan = *key;
  const size_t n = std::strlen(e->key);
  if (n == 1 && e->key[0] >= 0x20 && e->key[0] < 0x7F) ev.text = e->key;
  h->events_.push_back(std::move(ev));
  wakeProgram();
  return EM_TRUE;
}

EM_BOOL WebHost::mouseCallback(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* h = static_cast<WebHost*>(self);
  // A browser also says the pointer moved when it has not: as a pointer lock ends, or when
  // the page is laid out again under it. Taken as the player's, such a move would pull
  // the program's pointer back from where the program just put it (a menu's item).
  const bool still = double(e->clientX) == h->clientX_ && double(e->clientY) == h->clientY_;
  h->clientX_ = double(e->clientX);
  h->clientY_ = double(e->clientY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && still && e->movementX == 0 && e->movementY == 0) return EM_FALSE;
  const CanvasRect r = canvasRect();
  Event ev;
  ev.kind = type == EMSCRIPTEN_EVENT_MOUSEMOVE ? Event::Motion : Event::Button;
  ev.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  ev.button = e->button;
  ev.dx = int(e->movementX);
  ev.dy = int(e->movementY);
  if (r.width > 0 && r.height > 0) {
    double fx = (double(e->clientX) - r.left) * kW / r.width;
    double fy = (double(e->clientY) - r.top) * kH / r.height;
    ev.inside = fx >= 0 && fy >= 0 && fx < kW && fy < kH;
    ev.x = std::clamp(int(fx), 0, kW - 1);
    ev.y = std::clamp(int(fy), 0, kH - 1);
  }
  if (h->locked_) ev.inside = true;
  // A press off the screen belongs to the page (its buttons); a release is always ours,
  // or a button let go of beside the screen would stay held.
  if (ev.kind == Event::Button && ev.down && !ev.inside) return EM_FALSE;
  if (ev.kind == Event::Button && ev.down && !h->locked_ && h->mouseAttached()) {
    // Where the program holds the pointer (or no driver steers it) the browser's pointer
    // is locked to the screen; a browser grants that only inside a click.
    if (!h->seamless() || h->pinned()) {
      emscripten_request_pointerlock(kCanvas, EM_FALSE);
      h->lockAsked_ = true;
      // The click that captures the pointer for a program without a driver is not its.
      if (!h->seamless()) return EM_TRUE;
      // A pinned pointer is pressed where the program holds it, not where the browser's
      // pointer has wandered.
      ev.keepPlace = true;
    }
  }
  h->events_.push_back(ev);
  if (ev.kind == Event::Button || h->seamless()) wakeProgram();
  return ev.kind == Event::Button ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebHost::blurCallback(int, const EmscriptenFocusEvent*, void* self) {
  Event ev;
  ev.kind = Event::Blur;
  static_cast<WebHost*>(self)->events_.push_back(ev);
  return EM_FALSE;
}

EM_BOOL WebHost::visibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  Event ev;
  ev.kind = e->hidden ? Event::Hidden : Event::Shown;
  static_cast<WebHost*>(self)->events_.push_back(ev);
  return EM_FALSE;
}

EM_BOOL WebHost::lockCallback(int, const EmscriptenPointerlockChangeEvent* e, void* self) {
  Event ev;
  ev.kind = Event::LockChange;
  ev.down = e->isActive;
  static_cast<WebHost*>(self)->events_.push_back(ev);
  return EM_FALSE;
}

// ---- at the program's polls ----

void WebHost::onTrace(uint64_t ms, const std::string& line) {
  if (trace_) trace_->write(ms, line);
}

void WebHost::onPoll(bool idle) {
  if (!m_) return;
  if (idle) ++idlePolls_;
  takeEvents();
  typeWaitingText(idle);
  if (player_) player_->onPoll(idle);
  if (steering()) pointer_.steer(*m_);
  if (mouseAttached()) feedButtons();
  // A lock taken for a pinned pointer ends when the program lets the pointer go.
  if (locked_ && lockAsked_ && seamlessMode() && !pinned() && !input_.anyButtonDown()) {
    lockAsked_ = false;
    emscripten_exit_pointerlock();
  }
  pace();
}

bool WebHost::seamlessMode() const { return m_ && host::seamlessMode(mouseMode_, *m_); }

void WebHost::takeEvents() {
  if (events_.empty()) return;
  std::vector<Event> batch;
  batch.swap(events_);
  for (const Event& e : batch) {
    switch (e.kind) {
      case Event::Key: onKey(e); break;
      case Event::Text: onText(e); break;
      case Event::Motion: onMotion(e); break;
      case Event::Button: onButton(e); break;
      case Event::Blur: releaseInputs(); break;
      case Event::Hidden: hidden_ = true; releaseInputs(); break;
      case Event::Shown:
        hidden_ = false;
        composer_.invalidate();
        break;
      case Event::LockChange: onLockChange(e.down); break;
    }
  }
  input_.typed().flush(m_->keyboard);
}

void WebHost::onKey(const Event& e) {
  machine::Machine& m = *m_;
  if (!e.down) return input_.keyUp(m.keyboard, e.scan);
  // A character key goes in as the character it types, as on the desktop.
  if (input_.keyDown(m.keyboard, e.scan, e.repeat, !e.ctrl && !e.alt) && !e.text.empty())
    input_.typed().text(m.keyboard, e.text);
}

void WebHost::typeText(std::string utf8) {
  Event ev;
  ev.kind = Event::Text;
  ev.text = std::move(utf8);
  events_.push_back(std::move(ev));
  wakeProgram();
}

void WebHost::touch(int kind, int x, int y, int button) {
  Event ev;
  ev.kind = kind <= 1 ? Event::Motion : Event::Button;
  ev.touch = true;
  ev.inside = true;
  ev.down = kind == 0 || kind == 2;
  ev.button = button;
  ev.x = std::clamp(x, 0, kW - 1);
  ev.y = std::clamp(y, 0, kH - 1);
  events_.push_back(ev);
  wakeProgram();
}

void WebHost::pageKey(uint8_t scan, bool down, bool repeat) {
  Event ev;
  ev.kind = Event::Key;
  ev.scan = scan;
  ev.down = down;
  ev.repeat = repeat;
  events_.push_back(ev);
  wakeProgram();
}

void WebHost::onText(const Event& e) {
  std::string_view rest = e.text;
  while (!rest.empty()) {
    size_t n = 1;
    while (n < rest.size() && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) ++n;
    text_.emplace_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
}

void WebHost::typeWaitingText(bool idle) {
  // One character at a time, each once the program waits with its buffer empty: a field
  // that reads a key and then clears the buffer takes them all. A device's own keyboard
  // sends its letters as text too: each goes in with the PC-98 key that types it, as a
  // desktop key's does; the rest as Shift-JIS.
  if (text_.empty() || !idle || m_->keyboard.hasKey()) return;
  const std::string ch = std::move(text_.front());
  text_.pop_front();
  if (auto stroke = ch.size() == 1 ? host::keyForChar(ch[0]) : std::nullopt)
    m_->keyboard.typeByte(uint8_t(ch[0]), stroke->scan);
  else
    host::typeComposed(m_->keyboard, ch);
}

void WebHost::onMotion(const Event& e) {
  if (!mouseAttached()) return;
  if (e.touch) return onTouchMotion(e);
  if (locked_) {
    if (e.dx || e.dy) m_->mouseFeed.move(e.dx, e.dy);
  } else if (seamless() && e.inside) {
    hostMouseSeen_ = true;
    pointer_.setTarget({e.x, e.y});
  }
}

void WebHost::onTouchMotion(const Event& e) {
  if (touchPressing_ && !e.down) {
    touchDeferred_ = e;
    return;
  }
  const int dx = e.x - touchX_, dy = e.y - touchY_;
  touchX_ = e.x;
  touchY_ = e.y;
  // The program holding its pointer in one place pass after pass (MOVE mode), not one
  // that only set it lately (a menu opening): a burst of sets is no hold for a finger.
  const bool held = pointer_.held(m_->clock.now());
  if (seamless() && !held) {
    hostMouseSeen_ = true;
    pointer_.setTarget({e.x, e.y});
  } else if (e.down) {
    // A finger put down where the program holds the pointer moves nothing yet.
  } else if (seamless()) {
    // Held by the program (MOVE mode): the finger's move, as the window's pointer moves.
    const host::ScreenPoint at = pointer_.target();
    pointer_.follow(*m_, {std::clamp(at.x + dx, 0, kW - 1), std::clamp(at.y + dy, 0, kH - 1)});
  } else if (dx || dy) {
    m_->mouseFeed.move(dx, dy);
  }
}

void WebHost::onButton(const Event& e) {
  if (!mouseAttached()) return;
  if (e.touch && pointer_.held(m_->clock.now())) {
    // Pressed where the program holds the pointer.
  } else if (seamless() && e.inside && !e.keepPlace) {
    hostMouseSeen_ = true;
    pointer_.setTarget({e.x, e.y});
  }
  if (e.button != 0 && e.button != 2) return feedButtons();
  if (e.touch) {
    touchButtons_.push_back({e.button == 0, e.down, m_->clock.now()});
    if (e.down) touchPressing_ = true;
  } else {
    input_.button(e.button == 0, e.down, m_->clock.now());
  }
  feedButtons();
}

void WebHost::feedButtons() {
  const uint64_t now = m_->clock.now();
  const bool ready = !steering() || pointer_.settled();
  if (!ready) unsettledAtUs_ = now;
  // A finger arrives with its press: the program is to see its pointer there first, as it
  // would a mouse's that came to rest before the click.
  while (!touchButtons_.empty()) {
    const TouchButton& t = touchButtons_.front();
    const bool there = ready && now - unsettledAtUs_ >= kTouchDwellUs;
    if (t.down && !there && now - t.atUs < kTouchWaitUs) break;
    input_.button(t.left, t.down, now);
    touchButtons_.pop_front();
  }
  input_.feedButtons(*m_, ready);
  if (touchPressing_ && input_.anyButtonDown() && (m_->mouseFeed.left || m_->mouseFeed.right)) {
    touchPressing_ = false;
    if (touchDeferred_) {
      const Event moved = *touchDeferred_;
      touchDeferred_.reset();
      onTouchMotion(moved);
    }
  }
}

void WebHost::onLockChange(bool locked) {
  if (locked == locked_) return;
  locked_ = locked;
  if (!locked) lockAsked_ = false;
  EM_ASM({ if (Module.txLockChanged) Module.txLockChanged($0); }, locked);
}


void WebHost::releaseInputs() {
  touchPressing_ = false;
  touchDeferred_.reset();
  touchButtons_.clear();
  text_.clear();
  if (m_) input_.releaseAll(*m_);
}

void WebHost::onPointerSet(int x, int y) {
  if (!m_) return;
  const uint64_t now = m_->clock.now();
  pinTimes_.push_back(now);
  while (!pinTimes_.empty() && pinTimes_.front() + kPinWindowUs < now) pinTimes_.pop_front();
  if (!steering()) return;
  // A page cannot move the browser's pointer: the program's place stands as the target
  // until the player moves the mouse again, rather than being steered back at once.
  pointer_.pointerSet(*m_, {std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1)});
}

bool WebHost::steering() const { return hostMouseSeen_ && seamless() && mouseAttached(); }

bool WebHost::mouseAttached() const { return host::mouseAttached(m_); }

bool WebHost::seamless() const { return m_ && !locked_ && seamlessMode(); }

bool WebHost::pinned() const {
  if (!m_ || int(pinTimes_.size()) < kPinCalls) return false;
  return pinTimes_.back() + kPinWindowUs >= m_->clock.now();
}

void WebHost::pace() {
  machine::Machine& m = *m_;
  const uint64_t mach = m.clock.now();
  pace_.begin(hostUs(), mach);
  bool sleeping = false;
  for (;;) {
    const uint64_t host = hostUs();
    const auto [ahead, soundUpToUs, nowUs] = pace_.step(host, mach);
    audio_->pump(m, soundUpToUs);
    presentIfDue(false);
    // With the beeper quiet the program runs further ahead and sleeps longer; any input
    // ends the sleep.
    const bool quiet = m.beeper.busyUntil() <= nowUs;
    if (ahead < (quiet ? kQuietSleepAfterUs : kSleepAfterUs) && !sleeping) {
      // Behind or nearly level: run on, but never keep the page from its turn.
      if (host - yieldedAtUs_ >= kYieldEveryUs) {
        yieldedAtUs_ = host;
        emscripten_sleep(0);
        takeEvents();
      }
      return;
    }
    // What is left after a sleep is not worth another wake of its own.
    if (ahead < (sleeping ? kLeftAfterSleepUs : 1000)) return;
    sleeping = true;
    uint64_t waitUs = hidden_ ? kHiddenSleepUs : std::min<uint64_t>(ahead, quiet ? kQuietLongestSleepUs : 10'000);
    const bool input = tx_web_sleep(int((waitUs + 999) / 1000)) != 0;
    yieldedAtUs_ = hostUs();
    takeEvents();
    // Input is taken at once, a little ahead of the page's clock; later sleeps make up.
    if (input && ahead <= kWakeAheadUs) return;
  }
}

void WebHost::presentIfDue(bool force) {
  const uint64_t now = hostUs();
  if (!force && (hidden_ || now < nextFrameUs_)) return;
  nextFrameUs_ = std::max(nextFrameUs_ + kFrameUs, now + kFrameUs / 2);
  present();
}

void WebHost::present() {
  // Only the lines that changed are converted and painted.
  const auto& bands = composer_.update(*m_, m_->clock.now());
  const auto frame = composer_.frame();
  for (const machine::LineBand& b : bands) {
    for (size_t i = size_t(b.first) * kW; i < size_t(b.first + b.count) * kW; ++i) {
      const uint32_t p = frame[i];
      rgba_[4 * i + 0] = uint8_t(p >> 16);
      rgba_[4 * i + 1] = uint8_t(p >> 8);
      rgba_[4 * i + 2] = uint8_t(p);
    }
    EM_ASM({ if (Module.txPresent) Module.txPresent($0, $1, $2, $3, $4); }, rgba_.data(), kW, kH, b.first, b.count);
  }
}

void WebHost::showLast() {
  if (!m_) return;
  composer_.invalidate();
  present();
}

}  // namespace tx::web
