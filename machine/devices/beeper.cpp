#include "machine/devices/beeper.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "machine/machine.h"

namespace tx::machine {
namespace {

// One period of the sound timer is 1/600.6 s = 10,000,000/6006 us.
uint64_t periodsToUs(uint64_t periods) { return (periods * 10'000'000 + 3003) / 6006; }

constexpr uint32_t kBellHz = 2000;
constexpr uint64_t kBellUs = 50'000;

// Semitones of the note letters above C.
constexpr int kNoteSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G

// Equal temperament, A4 = 440 Hz; octave 4 holds A4 and starts at C4.
uint32_t noteHz(int octave, int semitone) {
  double n = (octave - 4) * 12 + (semitone - 9);
  return uint32_t(std::lround(440.0 * std::pow(2.0, n / 12.0)));
}

class MmlReader {
 public:
  explicit MmlReader(std::string_view s) : s_(s) {}
  bool done() const { return i_ >= s_.size(); }
  char next() { return char(std::toupper(uint8_t(s_[i_++]))); }
  bool peekIs(char c) const { return !done() && std::toupper(uint8_t(s_[i_])) == c; }
  // A decimal number, if one follows (at most five digits count; more are skipped).
  std::optional<int> number() {
    if (done() || !std::isdigit(uint8_t(s_[i_]))) return std::nullopt;
    int v = 0, digits = 0;
    while (!done() && std::isdigit(uint8_t(s_[i_]))) {
      if (digits++ < 5) v = v * 10 + (s_[i_] - '0');
      ++i_;
    }
    return v;
  }
  int dots() {
    int n = 0;
    while (peekIs('.')) {
      ++i_;
      ++n;
    }
    return n;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

Beeper::Beeper(Machine& m) : m_(m) {}

void Beeper::bell() {
  m_.trace("bell");
  uint64_t start = std::max(m_.clock.now(), busyUntil());
  segments_.push_back({start, start + kBellUs, kBellHz});
  busyUntil_ = start + kBellUs;
}

void Beeper::queueTone(uint32_t hz, uint32_t periods) {
  m_.trace("tone " + std::to_string(hz) + " " + std::to_string(periods));
  if (periods == 0) return;
  uint64_t start = std::max(m_.clock.now(), busyUntil());
  segments_.push_back({start, start + periodsToUs(periods), hz});
  busyUntil_ = segments_.back().endUs;
}

Beeper::MusicResult Beeper::playMusic(std::string_view mml) {
  m_.trace("music " + std::string(mml));
  MusicResult result;
  // Every string starts from the defaults: tempo 120, octave 4, quarter notes, foreground.
  struct {
    int tempo = 120, octave = 4, length = 4;
    bool background = false;
  } state;
  uint64_t start = std::max(m_.clock.now(), busyUntil());
  // Note boundaries come from the exact running time, so rounding never accumulates.
  double elapsedUs = 0;
  auto play = [&](uint32_t hz, int length, int dots) {
    double us = 240e6 / (double(state.tempo) * length);
    double extra = us;
    for (int d = 0; d < dots; ++d) {
      extra /= 2;
      us += extra;
    }
    uint64_t from = start + uint64_t(std::llround(elapsedUs));
    elapsedUs += us;
    uint64_t to = start + uint64_t(std::llround(elapsedUs));
    if (to > from) segments_.push_back({from, to, hz});
  };

  MmlReader r(mml);
  while (!r.done()) {
    char c = r.next();
    if (c >= 'A' && c <= 'G') {
      int semitone = kNoteSemitone[c - 'A'];
      int octave = state.octave;
      if (r.peekIs('#') || r.peekIs('+')) {
        r.next();
        ++semitone;
      } else if (r.peekIs('-')) {
        r.next();
        --semitone;
      }
      if (semitone < 0) {
        semitone += 12;
        --octave;
      } else if (semitone > 11) {
        semitone -= 12;
        ++octave;
      }
      auto len = r.number();
      int length = len && *len >= 1 && *len <= 64 ? *len : state.length;
      play(noteHz(octave, semitone), length, r.dots());
    } else if (c == 'P' || c == 'R') {
      auto len = r.number();
      int length = len && *len >= 1 && *len <= 64 ? *len : state.length;
      play(0, length, r.dots());
    } else if (c == 'N') {
      // Note by number: 0 is a rest, 1..96 run from C of octave 0 upwards.
      int n = r.number().value_or(0);
      if (n == 0 || n > 96)
        play(0, state.length, r.dots());
      else
        play(noteHz((n - 1) / 12, (n - 1) % 12), state.length, r.dots());
    } else if (c == 'T') {
      if (auto v = r.number(); v && *v >= 32 && *v <= 255) state.tempo = *v;
    } else if (c == 'O') {
      if (auto v = r.number(); v && *v <= 8) state.octave = *v;
    } else if (c == 'L') {
      if (auto v = r.number(); v && *v >= 1 && *v <= 64) state.length = *v;
    } else if (c == '<') {
      state.octave = std::max(0, state.octave - 1);
    } else if (c == '>') {
      state.octave = std::min(8, state.octave + 1);
    } else if (c == 'M') {
      // MB background, MF foreground; MN, ML, MS (articulation) are accepted and play
      // every note at its full length.
      if (r.peekIs('B')) {
        r.next();
        state.background = true;
      } else if (r.peekIs('F')) {
        r.next();
        state.background = false;
      } else if (r.peekIs('N') || r.peekIs('L') || r.peekIs('S')) {
        r.next();
      }
    } else if (c == 'V' || c == 'S') {
      r.number();  // volume and envelope: the beeper has neither
    }
    // Anything else (spaces, stray characters) is skipped.
  }
  result.endUs = start + uint64_t(std::llround(elapsedUs));
  busyUntil_ = std::max(busyUntil_, result.endUs);
  result.background = state.background;
  return result;
}

uint64_t Beeper::busyUntil() const {
  uint64_t end = busyUntil_;
  if (!segments_.empty()) end = std::max(end, segments_.back().endUs);
  return end;
}

std::vector<ToneSegment> Beeper::segmentsBetween(uint64_t fromUs, uint64_t toUs) const {
  std::vector<ToneSegment> out;
  for (const auto& s : segments_) {
    if (s.startUs >= toUs) break;
    if (s.endUs > fromUs) out.push_back(s);
  }
  return out;
}

void Beeper::forgetBefore(uint64_t us) {
  while (!segments_.empty() && segments_.front().endUs <= us) segments_.pop_front();
}

}  // namespace tx::machine
