#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tx::host {

// Gamepads through SDL's game controller API, as PC-98 keys:
//   d-pad and left stick  arrows        A      RETURN     B     ESC
//   Y                     HELP          Start  f.1        Back  f.4
//   left shoulder         ROLL UP       right shoulder    ROLL DOWN
// Pads come and go at any time. A key stays down while any pad or any of its controls
// holds it, so the d-pad and the stick of two pads never fight.
class Gamepads {
 public:
  struct KeyChange {
    uint8_t scan = 0;
    bool down = false;
    bool operator==(const KeyChange&) const = default;
  };

  // The key a button stands for; none for buttons that have no key.
  static std::optional<uint8_t> keyFor(SDL_GameControllerButton button);

  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes the controller events (added, removed, buttons, axes) at host time nowUs and
  // gives the key changes they make; other events give nothing.
  std::vector<KeyChange> handle(const SDL_Event& e, uint64_t nowUs);
  // An arrow held repeats, as a held key of the keyboard does: after kRepeatDelayUs,
  // then every kRepeatEveryUs. The keys due to repeat by nowUs.
  std::vector<uint8_t> repeats(uint64_t nowUs);
  static constexpr uint64_t kRepeatDelayUs = 500'000, kRepeatEveryUs = 50'000;
  // Lets go of every key any pad holds (focus lost), giving the key changes.
  std::vector<KeyChange> releaseAll();
  size_t open() const { return pads_.size(); }

  // A stick held past this leans on its arrow; back inside kRelease it lets go.
  static constexpr int kPress = 16000, kRelease = 8000;

 private:
  // One source of a key: a pad's instance id and a control of it.
  using Source = std::pair<SDL_JoystickID, int>;
  void hold(uint8_t scan, Source s, bool on, std::vector<KeyChange>& out);
  static bool repeating(uint8_t scan);
  void dropPad(SDL_JoystickID id, std::vector<KeyChange>& out);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<uint8_t, std::vector<Source>> holders_;
  std::map<uint8_t, uint64_t> nextRepeatUs_;  // held arrows
  uint64_t nowUs_ = 0;
};

}  // namespace tx::host
