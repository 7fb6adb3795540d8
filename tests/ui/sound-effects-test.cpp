/*
 * Calls PlaySound with effect numbers and compares what reaches the host trace and the beeper.
 * Effects made of single tones leave one "tone" line for each, with frequency and periods, and
 * tonesOf turns these back into values. Tunes leave one "music" line instead, so their notes are
 * read from the beeper's segments. A new Rig starts with an empty trace, which keeps the tones of
 * one effect apart from another's.
 */
#include "ui/sound-effects.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/ui-fixture.h"

namespace tx::game {
namespace {

using namespace testing;

struct Tone {
  int hz, periods;
  bool operator==(const Tone&) const = default;
};

std::vector<Tone> tonesOf(const std::vector<std::string>& trace) {
  std::vector<Tone> out;
  for (const auto& line : trace) {
    std::istringstream in(line);
    std::string word;
    Tone t{};
    // Numbers are read only after the word has matched, and a line lacking either number is
    // dropped: "tone 400 2" gives {400, 2}.
    if (in >> word && word == "tone" && in >> t.hz >> t.periods) out.push_back(t);
  }
  return out;
}

std::vector<Tone> play(int n) {
  Rig r;
  PlaySound(r.g, n);
  return tonesOf(r.host.trace);
}

std::vector<Tone> withPeriods(std::initializer_list<int> hz, int periods) {
  std::vector<Tone> v;
  for (int h : hz) v.push_back({h, periods});
  return v;
}

TEST(SoundEffects, ShortEffectsPlayTheirTonesInOrder) {
  struct Case {
    int n;
    std::vector<Tone> tones;
  } cases[] = {
      {1, withPeriods({400, 600, 350, 550, 300, 500}, 2)},
      {2, withPeriods({200, 400, 400, 800, 600, 1200}, 4)},
      {3, withPeriods({400, 800, 800, 1200}, 2)},
      {4, withPeriods({450, 550, 400, 500, 350, 450, 300, 400, 250, 350, 200, 300}, 2)},
      {12, withPeriods({50, 150, 250, 350, 450, 550, 650, 750, 850, 950, 50, 150, 250, 350, 450, 550, 650, 750, 850, 950}, 11)},
  };
  for (const auto& c : cases) EXPECT_EQ(play(c.n), c.tones) << "effect " << c.n;
}

TEST(SoundEffects, LongEffectsHaveTheirCountsEndsAndTurningPoints) {
  struct Case {
    int n;
    size_t count;
    int periods;
    // (index, hz) pairs that pin the sweep: its ends and where |n| passes 0.
    std::vector<std::pair<size_t, int>> marks;
  } cases[] = {
      {7, 54, 9, {{0, 400}, {4, 200}, {8, 400}, {9, 600}, {45, 1400}, {49, 200}, {53, 1400}}},
      {9, 38, 2, {{0, 800}, {1, 900}, {32, 0}, {33, 100}, {36, 100}, {37, 200}}},
      {10, 46, 2, {{0, 1000}, {1, 1300}, {40, 0}, {41, 300}, {44, 100}, {45, 400}}},
      {11, 32, 2, {{0, 800}, {1, 1000}, {20, 600}, {21, 800}, {30, 700}, {31, 900}}},
      {13, 74, 2, {{0, 650}, {1, 750}, {24, 698}, {25, 798}, {26, 698}, {50, 650}, {51, 750}, {52, 300}, {53, 400}, {72, 400}, {73, 500}}},
      {14, 29, 9, {{0, 100}, {1, 150}, {28, 1500}}},
  };
  for (const auto& c : cases) {
    const auto tones = play(c.n);
    // This has to stop the test on a mismatch, because the marks below index into tones and would
    // read past the end of a short list.
    ASSERT_EQ(tones.size(), c.count) << "effect " << c.n;
    for (const auto& t : tones) EXPECT_EQ(t.periods, c.periods) << "effect " << c.n;
    for (auto [i, hz] : c.marks) EXPECT_EQ(tones[i].hz, hz) << "effect " << c.n << " tone " << i;
  }
}

TEST(SoundEffects, FarewellIsTenRandomLongTones) {
  Rig r;
  PlaySound(r.g, 6);
  const auto first = tonesOf(r.host.trace);
  // Emptied so that second holds its own ten tones only. The Rig is kept on purpose: a new one
  // might start the same random sequence again.
  r.host.trace.clear();
  PlaySound(r.g, 6);
  const auto second = tonesOf(r.host.trace);
  for (const auto* tones : {&first, &second}) {
    ASSERT_EQ(tones->size(), 10u);
    for (const auto& t : *tones) {
      EXPECT_GE(t.hz, 200);
      EXPECT_LE(t.hz, 1199);
      EXPECT_EQ(t.periods, 22);
    }
  }
  EXPECT_NE(first, second) << "fresh random frequencies each time";
}

TEST(SoundEffects, NumbersOutsideTheRangePlayNothing) {
  for (int n : {0, 16, -1, 99}) {
    Rig r;
    // The end time must not move either, which would reveal a sound that left no trace line.
    const uint64_t before = r.m.beeper.busyUntil();
    PlaySound(r.g, n);
    EXPECT_TRUE(r.host.trace.empty()) << n;
    EXPECT_EQ(r.m.beeper.busyUntil(), before) << n;
  }
}

TEST(SoundEffects, TunesPlayInTheBackgroundAtTheirPace) {
  struct Case {
    int n;
    std::string_view mml;
    size_t notes;
    // A whole note lasts 2 s at this tempo: 2000000 / 64 = 31250 and 2000000 / 24 = 83333, rounded
    // down.
    uint64_t noteUs;  // tempo 120: 1/64 is 1/32 s, 1/24 is 1/12 s
    bool octavePairs;  // "<X>X": each pair an octave apart
  } cases[] = {
      {5, kTuneStart, 12, 31250, false},
      {8, kTuneTitle, 19, 83333, true},
      {15, kTuneComplete, 25, 83333, true},
  };
  for (const auto& c : cases) {
    Rig r;
    const uint64_t start = r.m.clock.now();
    PlaySound(r.g, c.n);
    const uint64_t back = r.m.clock.now();
    ASSERT_EQ(r.host.trace, std::vector<std::string>{"music " + std::string(c.mml)}) << c.n;
    const uint64_t end = r.m.beeper.busyUntil();
    // Less than 10 ms may pass in the call, while even the shortest tune lasts 12 * 31250 = 375000
    // microseconds.
    EXPECT_LT(back - start, 10000u) << c.n << ": the call returns while the tune plays";
    const auto notes = r.m.beeper.segmentsBetween(0, end + 1);
    ASSERT_EQ(notes.size(), c.notes) << c.n;
    for (const auto& s : notes) EXPECT_NEAR(double(s.endUs - s.startUs), double(c.noteUs), 1.0) << c.n;
    // The notes must follow each other without gaps, so the total is count times length, with one
    // microsecond of rounding allowed per note.
    EXPECT_NEAR(double(end - notes.front().startUs), double(c.notes * c.noteUs), double(c.notes)) << c.n;
    if (c.octavePairs) {
      // Looks at the first eight pairs only, notes 0 to 15; an octave up is twice the frequency.
      for (size_t i = 0; i + 1 < 16; i += 2)
        EXPECT_NEAR(double(notes[i + 1].hz), 2.0 * notes[i].hz, 2.0) << c.n << " pair " << i / 2;
    }
  }
}

}  // namespace
}  // namespace tx::game
