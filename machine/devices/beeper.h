#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tx::machine {

class Machine;

// A stretch of beeper output in machine time: a square wave of hz (0 = silent).
struct ToneSegment {
  uint64_t startUs = 0;
  uint64_t endUs = 0;
  uint32_t hz = 0;
};

// The beeper: tones queued one after another on the 600.6 Hz sound timer, the bell, and
// tunes in the music macro language (T tempo, MB background, O octave, L length, A-G,
// < and >; also sharps and flats, note lengths and dots, P/R rests, N, MF, MN/ML/MS). Its output is a timeline of segments the host turns into sound.
class Beeper {
 public:
  static constexpr double kSoundTimerHz = 600.6;

  explicit Beeper(Machine& m);

  void bell();
  // Queues a tone of `periods` periods of the sound timer after whatever is queued.
  void queueTone(uint32_t hz, uint32_t periods);
  struct MusicResult {
    uint64_t endUs = 0;       // machine time at which the tune ends
    bool background = false;  // the string asked for MB
  };
  // Queues a tune (traced as "music <string>"). The caller waits for endUs unless the
  // tune plays in the background.
  MusicResult playMusic(std::string_view mml);

  // Machine time at which everything queued has sounded.
  uint64_t busyUntil() const;
  // The segments that overlap [fromUs, toUs), in order; and dropping the ones that
  // ended before us (the host calls it once it has rendered them).
  std::vector<ToneSegment> segmentsBetween(uint64_t fromUs, uint64_t toUs) const;
  void forgetBefore(uint64_t us);

 private:
  Machine& m_;
  std::deque<ToneSegment> segments_;
  uint64_t busyUntil_ = 0;
};

}  // namespace tx::machine
