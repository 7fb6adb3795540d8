#pragma once
#include <emscripten/html5.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/shared/host-input.h"
#include "host/shared/host-pace.h"
#include "host/shared/options.h"
#include "host/shared/seamless-pointer.h"
#include "host/web/web-audio.h"
#include "machine/host-link.h"
#include "machine/video-out.h"

namespace tx::machine {
class Machine;
}
namespace tx::host {
class ScriptPlayer;
class TraceLog;
}  // namespace tx::host

namespace tx::web {

// The page's host: the machine's screen on the page's canvas (#screen, 640x400, which
// the page's script scales), its beeper through Web Audio, the browser's keys and mouse
// as PC-98 input, and machine time held to the page's clock. The browser's events come
// in between the program's polls, while it sleeps, and are handed over at a poll.
class WebHost : public machine::HostLink {
 public:
  WebHost(int volume, host::MouseMode mouseMode);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void attach(machine::Machine& m, host::ScriptPlayer* player, host::TraceLog* trace);
  // The screen as the run left it, shown once the machine has stopped.
  void showLast();

  // Polls that found no key waiting: a program waiting for the player.
  uint64_t idlePolls() const { return idlePolls_; }

  // Text the player composed with an input method (the page's script hands it over).
  void typeText(std::string utf8);
  // A finger on the screen, at (x, y) of the 640x400 screen: placed there (kind 0), moved
  // there (1), pressing (2) or letting go of (3) a button (0 left, 2 right). Touch never
  // locks the pointer; where the program holds its pointer the finger's moves go in as
  // motion.
  void touch(int kind, int x, int y, int button);
  // A PC-98 key from the page's own keys.
  void pageKey(uint8_t scan, bool down, bool repeat);

  void onPoll(bool idle) override;
  void onTrace(uint64_t ms, const std::string& line) override;
  void onPointerSet(int x, int y) override;

 private:
  struct Event {
    enum Kind { Key, Text, Motion, Button, Blur, Hidden, Shown, LockChange } kind = Key;
    bool down = false, repeat = false, ctrl = false, alt = false;
    uint8_t scan = 0;
    std::string text;  // Key: the one printable character it types, if any; Text: UTF-8
    int x = 0, y = 0;  // Motion, Button: on the 640x400 screen; inside: over the canvas
    int dx = 0, dy = 0;
    bool inside = false;
    bool keepPlace = false;  // Button: pressed where the program holds the pointer
    bool touch = false;      // Motion, Button: a finger; Motion with down: placed, not moved
    int button = 0;
  };

  static EM_BOOL keyCallback(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL mouseCallback(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL blurCallback(int type, const EmscriptenFocusEvent* e, void* self);
  static EM_BOOL visibilityCallback(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static EM_BOOL lockCallback(int type, const EmscriptenPointerlockChangeEvent* e, void* self);

  uint64_t hostUs() const;
  void pace();
  void takeEvents();
  // One translation per kind of browser event.
  void onKey(const Event& e);
  void onText(const Event& e);
  void onMotion(const Event& e);
  void onButton(const Event& e);
  void onTouchMotion(const Event& e);
  void typeWaitingText(bool idle);
  void onLockChange(bool locked);

  bool mouseAttached() const;
  bool seamless() const;
  // The mode alone: whether the pointer is seamless when no lock is held.
  bool seamlessMode() const;
  // Seamless, once the browser's pointer has been over the screen: until then the
  // driver's pointer is left to the program (and a script) alone.
  bool steering() const;
  // The program sets the pointer on every pass: it holds it where it is.
  bool pinned() const;
  void feedButtons();
  void releaseInputs();
  void presentIfDue(bool force);
  void present();

  int volume_;
  host::MouseMode mouseMode_;
  std::unique_ptr<WebAudioOut> audio_;
  machine::Machine* m_ = nullptr;
  host::ScriptPlayer* player_ = nullptr;
  host::TraceLog* trace_ = nullptr;

  std::vector<Event> events_;
  uint64_t idlePolls_ = 0;
  machine::FrameComposer composer_;
  std::vector<uint8_t> rgba_;
  uint64_t nextFrameUs_ = 0;
  uint64_t yieldedAtUs_ = 0;
  bool hidden_ = false;

  host::HostPace pace_;

  host::SeamlessPointer pointer_;
  bool hostMouseSeen_ = false;
  // Where the browser last had its pointer, in page pixels.
  double clientX_ = -1, clientY_ = -1;
  int touchX_ = 0, touchY_ = 0;  // the finger's last place
  // A finger's press not yet shown to the mouse: its moves wait for it, or the press would
  // land where the finger has slid to.
  bool touchPressing_ = false;
  std::optional<Event> touchDeferred_;
  uint64_t unsettledAtUs_ = 0;  // machine time the pointer was last on its way
  struct TouchButton {
    bool left, down;
    uint64_t atUs;
  };
  std::deque<TouchButton> touchButtons_;  // a finger's presses, waiting for the pointer
  std::deque<std::string> text_;            // typed text, a character at a time
  bool locked_ = false;
  bool lockAsked_ = false;
  std::deque<uint64_t> pinTimes_;  // machine times the program set the pointer, lately
  host::HeldInput input_;
};

}  // namespace tx::web
