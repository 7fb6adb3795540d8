#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/shared/click-watch.h"
#include "host/shared/host-input.h"
#include "host/shared/host-pace.h"
#include "host/shared/options.h"
#include "host/shared/seamless-pointer.h"
#include "host/window/sdl-audio.h"
#include "host/window/sdl-gamepad.h"
#include "host/window/sdl-hostkeys.h"
#include "host/window/window-hotkeys.h"
#include "host/window/x11-window-watch.h"
#include "machine/devices/display.h"
#include "machine/host-link.h"
#include "machine/video-out.h"

namespace tx::machine {
class Machine;
}

namespace tx::host {

class Recorder;
class ScriptPlayer;
class TraceLog;

struct WindowSettings {
  int scale = 0;  // 0: 2, or the largest that fits
  bool fullscreen = false;
  int volume = 50;
  bool mute = false;
  MouseMode mouseMode = MouseMode::Auto;
  std::vector<KeyBinding> keys;  // before the built-in key map
};

// The windowed host: the machine's screen in an SDL window, its beeper on the sound
// card, the host keyboard and mouse as PC-98 input, and machine time held to host time
// by sleeping at the program's polls.
class WindowHost : public machine::HostLink {
 public:
  // Opens the window; none (and a one-line reason in `error`) without a display.
  static std::unique_ptr<WindowHost> open(const WindowSettings& settings, std::string& error);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void attach(machine::Machine& m, ScriptPlayer* player, TraceLog* trace, Recorder* recorder = nullptr);

  // What the window ends with, for the config file: the scale the player chose (the
  // window's size over 640 x 400; the asked-for one while the window has the size it
  // opened at) and whether it is fullscreen.
  int scale() const { return scale_; }
  bool fullscreen() const;
  bool muted() const { return muted_; }
  std::string title() const;
  // Takes every waiting host event now (the polls do so every few milliseconds);
  // whether any was input (a key, text, a click, pointer motion).
  bool pumpEvents();

  void onPoll(bool idle) override;
  void onTrace(uint64_t ms, const std::string& line) override;
  void onPointerSet(int x, int y) override;

 private:
  static constexpr int kW = machine::Display::kWidth, kH = machine::Display::kHeight;
  static constexpr char kTitle[] = "Tesserix";

  explicit WindowHost(const WindowSettings& settings);
  bool create(std::string& error);

  uint64_t hostUs() const;
  // Holds machine time to host time, handling events and frames while it waits; not
  // sleeping between input and the program's next idle poll.
  void pace(bool idle, bool inputTaken);
  // Sleeps about `us`, or less when host input comes; whether it did.
  bool sleepUntilInput(uint64_t us);
  static bool isInput(const SDL_Event& e);
  // Powers off when the window is gone or a signal asked the program to end.
  void checkQuit() const;
  void handle(const SDL_Event& e);
  // One translation per kind of SDL event.
  void onKey(const SDL_KeyboardEvent& e);
  void onText(const SDL_TextInputEvent& e);
  void onMotion(const SDL_MouseMotionEvent& e);
  void onButton(const SDL_MouseButtonEvent& e);
  void onWindow(const SDL_WindowEvent& e);
  // Hotkeys of the host; true when the key was one.
  bool onHotkey(const SDL_KeyboardEvent& e);
  // The config file's key for a host key, if it gives one.
  std::optional<uint8_t> mappedKey(SDL_Scancode sc) const;
  void onGamepadKeys(const std::vector<Gamepads::KeyChange>& changes);
  void toggleMute();
  // Host input at a poll, between the recorder's looks.
  void takeInput(bool idle);

  bool seamless() const;
  // Whether a point of the 640x400 screen (mouse events come in its coordinates) lies
  // in the window: not so for the motion that tells the pointer has left it.
  bool insideWindow(int x, int y) const;
  bool mouseAttached() const;
  void setCaptured(bool on);
  // Hands the held host buttons to the mouse device as their holds allow.
  void feedButtons();
  void releaseInputs();
  // Shows a changed frame once the display may take one; `answer`: at once, as it
  // answers a key or a click.
  void presentIfDue(bool force, bool answer = false);
  // Composes what changed and puts those lines into the texture; whether any did.
  bool uploadChanges();
  // Shows the texture: all of it, or the lines changed since it was last shown.
  void redraw(bool whole);
  void toggleFullscreen();
  void keepWindowedPlace();
  void restoreWindowedPlace();
  void releasePointer();
  void showHostCursor(bool show);
  void saveScreenshot();
  void setTitle(const std::string& extra);
  // The title's addition for the mouse's state; a note over it for a few seconds.
  std::string stateTitle() const;
  void showNote(const std::string& note);
  void expireNote();

  WindowSettings settings_;
  X11WindowWatch x11Watch_;  // first, so it outlives the window
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<AudioOut> audio_;

  machine::Machine* m_ = nullptr;
  ScriptPlayer* player_ = nullptr;
  TraceLog* trace_ = nullptr;

  machine::FrameComposer composer_;
  uint64_t framePeriodUs_ = 16'667;
  uint64_t checkedMachineUs_ = 0;   // machine time the screen was last looked at
  bool framePending_ = false;       // composed into the texture, not yet shown
  uint64_t presentAllowedUs_ = 0;   // host time the next frame may be shown
  bool waitsOnInput_ = false;
  bool responding_ = false;  // input came; the program has not polled idle since
  bool keyAnswer_ = false;   // and the input was a key
  ClickWatch clicks_;
  bool softwareRenderer_ = false;
  std::vector<machine::LineBand> shownBands_;  // in the texture, not yet drawn

  HostPace pace_;

  SeamlessPointer pointer_;
  bool captured_ = false;
  uint64_t noteUntilUs_ = 0;  // host time the title's note goes, 0: none shown
  uint64_t pumpedAtUs_ = 0;   // host time events were last taken
  bool hostCursorHidden_ = false;
  // After Ctrl+F10 in seamless mode: the host pointer is not moved until it comes back
  // into the window or clicks there.
  bool warpsOff_ = false;
  SDL_Rect windowed_{};  // the window's place and size out of fullscreen
  HeldInput input_;
  WindowHotkeys hotkeys_;
  Gamepads gamepads_;
  std::set<uint8_t> padHeld_;  // PC-98 keys a gamepad holds down
  Recorder* recorder_ = nullptr;
  bool muted_ = false;
  int scale_ = 2;
  int askedScale_ = 2;
  int openedW_ = 0, openedH_ = 0;
};

}  // namespace tx::host
