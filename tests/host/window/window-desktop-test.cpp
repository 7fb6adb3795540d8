// The window's own keys and pads, on SDL's dummy video driver: the mute hotkey, the
// key map of the config file, and gamepads as SDL's virtual joysticks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "host/window/sdl-gamepad.h"
#include "host/window/window-host.h"
#include "machine/devices/keyboard.h"
#include "machine/machine.h"

namespace tx::host {
namespace {

namespace scan = machine::scan;

class WindowDesktop : public ::testing::Test {
 protected:
  std::unique_ptr<machine::Machine> m;
  std::unique_ptr<WindowHost> window;

  void open(WindowSettings s = {}) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, and SDL keeps pads quiet for a
    // window without it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    machine::MachineConfig config;
    config.mouse = machine::MouseKind::None;
    m = std::make_unique<machine::Machine>(config);
    std::string err;
    window = WindowHost::open(s, err);
    ASSERT_TRUE(window) << err;
    window->attach(*m, nullptr, nullptr);
  }
  void TearDown() override {
    window.reset();
    m.reset();
  }
  // Host events are taken at the program's polls, at most every few milliseconds of
  // host time; here at once.
  void poll() {
    window->pumpEvents();
    window->onPoll(false);
  }
  static void pushKey(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowDesktop, CtrlF8MutesAndTheTitleSaysSo) {
  open();
  EXPECT_FALSE(window->muted());
  EXPECT_EQ(window->title(), "Tesserix");
  pushKey(SDL_SCANCODE_F8, true, KMOD_LCTRL);
  poll();
  EXPECT_TRUE(window->muted());
  EXPECT_NE(window->title().find("Ctrl+F8"), std::string::npos) << window->title();
  // The hotkey is the host's: the program never sees f.8.
  EXPECT_FALSE(m->keyboard.isDown(scan::kF1 + 7));
  EXPECT_FALSE(m->keyboard.hasKey());
  pushKey(SDL_SCANCODE_F8, false, KMOD_LCTRL);
  pushKey(SDL_SCANCODE_F8, true, KMOD_LCTRL);
  poll();
  EXPECT_FALSE(window->muted());
  // Plain F8 is the PC-98's f.8.
  pushKey(SDL_SCANCODE_F8, true);
  poll();
  EXPECT_TRUE(m->keyboard.isDown(scan::kF1 + 7));
  EXPECT_FALSE(window->muted());
}

TEST_F(WindowDesktop, TheScaleIsTheOneTheWindowHasWhenItCloses) {
  auto resized = [](int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    SDL_PushEvent(&e);
  };
  struct Case {
    int asked;
    std::vector<std::pair<int, int>> sizes;
    int scale;
  };
  // The dummy display (1024 x 768) fits one scale: every window opens at 640 x 400.
  const Case cases[] = {
      {2, {}, 2},
      {2, {{1920, 1200}}, 3},
      {2, {{1920, 1200}, {640, 400}}, 2},  // back at the size it opened at: as asked
      {2, {{1920, 1200}, {1300, 1000}}, 2},
      {1, {{1280, 800}, {640, 400}}, 1},
      {3, {{2600, 1700}, {1280, 800}}, 2},
  };
  for (const auto& c : cases) {
    WindowSettings s;
    s.scale = c.asked;
    open(s);
    for (auto [w, h] : c.sizes) resized(w, h);
    poll();
    EXPECT_EQ(window->scale(), c.scale) << "asked " << c.asked << ", " << c.sizes.size() << " sizes";
    TearDown();
  }
}

TEST_F(WindowDesktop, ASoundOffStartSaysSoInTheTitle) {
  WindowSettings s;
  s.mute = true;
  open(s);
  EXPECT_TRUE(window->muted());
  EXPECT_NE(window->title().find("sound off"), std::string::npos) << window->title();
}

TEST_F(WindowDesktop, TheConfigKeyMapGoesBeforeTheBuiltInOne) {
  WindowSettings s;
  s.keys = {{SDL_SCANCODE_F11, scan::kHelp}, {SDL_SCANCODE_END, scan::kEsc}, {SDL_SCANCODE_KP_5, 0x1D}};
  open(s);
  pushKey(SDL_SCANCODE_F11, true);
  pushKey(SDL_SCANCODE_END, true);
  poll();
  EXPECT_TRUE(m->keyboard.isDown(scan::kHelp));
  EXPECT_TRUE(m->keyboard.isDown(scan::kEsc));
  pushKey(SDL_SCANCODE_F11, false);
  pushKey(SDL_SCANCODE_HOME, true);  // not remapped: the usual HOME/CLR
  poll();
  EXPECT_FALSE(m->keyboard.isDown(scan::kHelp));
  EXPECT_TRUE(m->keyboard.isDown(scan::kHomeClr));

  // A key put on a character key is that key, not the text the host types with it.
  m->keyboard.flush();
  pushKey(SDL_SCANCODE_KP_5, true);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = '5';
  SDL_PushEvent(&text);
  poll();
  EXPECT_TRUE(m->keyboard.isDown(0x1D));
  auto typed = m->keyboard.takeKey();
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(*typed, 0x1D61) << std::hex << *typed;  // the A key, typing "a"
  EXPECT_FALSE(m->keyboard.hasKey());
}

// A virtual pad of the standard layout: SDL gives it a game controller mapping whose
// buttons and axes are SDL's own numbering.
SDL_JoystickID attachPad() {
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "test pad";
  int index = SDL_JoystickAttachVirtualEx(&d);
  if (index < 0) return -1;
  return SDL_JoystickGetDeviceInstanceID(index);
}

void detachPad(SDL_JoystickID id) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

TEST_F(WindowDesktop, AVirtualPadPlaysTheKeysOfTheMapAndMayComeAndGo) {
  open();
  ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
  SDL_JoystickID id = attachPad();
  ASSERT_GE(id, 0) << SDL_GetError();
  poll();  // the pad arrives
  SDL_Joystick* joy = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(joy, nullptr) << "the window did not open the pad";

  struct Case {
    SDL_GameControllerButton button;
    uint8_t key;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, scan::kUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, scan::kDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, scan::kLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, scan::kRight},
      {SDL_CONTROLLER_BUTTON_A, scan::kReturn},         {SDL_CONTROLLER_BUTTON_B, scan::kEsc},
      {SDL_CONTROLLER_BUTTON_Y, scan::kHelp},           {SDL_CONTROLLER_BUTTON_START, scan::kF1},
      {SDL_CONTROLLER_BUTTON_BACK, uint8_t(scan::kF1 + 3)}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, scan::kRollUp},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, scan::kRollDown},
  };
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualButton(joy, c.button, SDL_PRESSED);
    poll();
    EXPECT_TRUE(m->keyboard.isDown(c.key)) << SDL_GameControllerGetStringForButton(c.button);
    SDL_JoystickSetVirtualButton(joy, c.button, SDL_RELEASED);
    poll();
    EXPECT_FALSE(m->keyboard.isDown(c.key)) << SDL_GameControllerGetStringForButton(c.button);
  }

  // The stick leans on an arrow past the press threshold and lets go inside the
  // release one; in between it keeps what it had.
  struct Lean {
    Sint16 x;
    bool left, right;
  };
  const Lean leans[] = {{-10000, false, false}, {-20000, true, false}, {-10000, true, false},
                        {-4000, false, false},  {30000, false, true},  {0, false, false}};
  for (const auto& l : leans) {
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, l.x);
    poll();
    EXPECT_EQ(m->keyboard.isDown(scan::kLeft), l.left) << "x " << l.x;
    EXPECT_EQ(m->keyboard.isDown(scan::kRight), l.right) << "x " << l.x;
  }
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  poll();
  EXPECT_TRUE(m->keyboard.isDown(scan::kDown));

  // The d-pad and the stick hold DOWN together: letting one go keeps it down.
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
  poll();
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
  poll();
  EXPECT_TRUE(m->keyboard.isDown(scan::kDown));

  // Unplugged with a key held: the key is let go.
  detachPad(id);
  poll();
  EXPECT_FALSE(m->keyboard.isDown(scan::kDown));

  // Plugged in again, a new pad works at once.
  SDL_JoystickID again = attachPad();
  ASSERT_GE(again, 0) << SDL_GetError();
  poll();
  SDL_Joystick* joy2 = SDL_JoystickFromInstanceID(again);
  ASSERT_NE(joy2, nullptr);
  SDL_JoystickSetVirtualButton(joy2, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  poll();
  EXPECT_TRUE(m->keyboard.isDown(scan::kReturn));
  detachPad(again);
  poll();
}

}  // namespace
}  // namespace tx::host

namespace tx::host {
namespace {

TEST(Gamepads, AHeldArrowRepeatsAndOtherButtonsDoNot) {
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  {
    Gamepads pads;
    SDL_JoystickID id = attachPad();
    ASSERT_GE(id, 0) << SDL_GetError();
    uint64_t now = 1'000'000;
    auto take = [&] {
      std::vector<Gamepads::KeyChange> out;
      SDL_Event e;
      while (SDL_PollEvent(&e))
        for (auto c : pads.handle(e, now)) out.push_back(c);
      return out;
    };
    take();
    ASSERT_EQ(pads.open(), 1u);
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(id);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    auto pressed = take();
    ASSERT_EQ(pressed.size(), 2u);
    if (pressed[0].scan != scan::kRight) std::swap(pressed[0], pressed[1]);
    EXPECT_EQ(pressed, (std::vector<Gamepads::KeyChange>{{scan::kRight, true}, {scan::kReturn, true}}));
    struct Step {
      uint64_t afterUs;
      size_t repeats;
    };
    // Nothing before the delay, then one a period; a late look gives one, not a burst.
    const Step steps[] = {{499'000, 0}, {1'000, 1}, {49'000, 0}, {1'000, 1}, {400'000, 1}, {10'000, 0}};
    for (const auto& st : steps) {
      now += st.afterUs;
      auto r = pads.repeats(now);
      EXPECT_EQ(r.size(), st.repeats) << "at " << now;
      for (uint8_t k : r) EXPECT_EQ(k, scan::kRight);
    }
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
    EXPECT_EQ(take(), (std::vector<Gamepads::KeyChange>{{scan::kRight, false}}));
    now += 1'000'000;
    EXPECT_TRUE(pads.repeats(now).empty());
    detachPad(id);
    take();
    EXPECT_EQ(pads.open(), 0u);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace tx::host
