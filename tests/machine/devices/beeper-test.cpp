// The beeper: tones on the 600.6 Hz sound timer, the bell and music strings.
#include <gtest/gtest.h>

#include "support/machine-fixture.h"

namespace tx::machine::testing {
namespace {

using BeeperTest = MachineTest;

// A length is worked out from the whole count of periods, not by adding up a rounded one. One
// period is 1665.0017 us and gives 1665, but 601 of them give 1000666, where 601 * 1665 would give
// 1000665.
TEST_F(BeeperTest, TonePeriodsLastWholePeriodsOfTheSoundTimer) {
  struct Case {
    uint32_t periods;
    uint64_t us;
  } cases[] = {{1, 1665}, {2, 3330}, {4, 6660}, {9, 14985}, {11, 18315}, {22, 36630}, {601, 1000666}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.periods);
    // The clock stands still in this loop, so each tone starts where the one before it ended.
    // Asking from that moment on leaves the earlier tones out.
    uint64_t start = m->beeper.busyUntil();
    m->beeper.queueTone(1000, c.periods);
    auto segs = m->beeper.segmentsBetween(start, UINT64_MAX);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].startUs, start);
    EXPECT_EQ(segs[0].endUs - segs[0].startUs, c.us);
    EXPECT_EQ(segs[0].hz, 1000u);
  }
}

TEST_F(BeeperTest, TonesQueueOneAfterAnotherAndTrace) {
  m->clock.advance(1000);
  m->beeper.queueTone(400, 2);
  m->beeper.queueTone(600, 2);
  m->beeper.queueTone(0, 4);  // silence, as 0 Hz asks
  auto segs = m->beeper.segmentsBetween(0, UINT64_MAX);
  // Silence takes a segment of its own, so it holds back whatever is queued after it.
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[0].startUs, 1000u);
  EXPECT_EQ(segs[1].startUs, segs[0].endUs);
  EXPECT_EQ(segs[2].startUs, segs[1].endUs);
  EXPECT_EQ(segs[2].hz, 0u);
  EXPECT_EQ(m->beeper.busyUntil(), segs[2].endUs);
  EXPECT_EQ(host.trace, (std::vector<std::string>{"tone 400 2", "tone 600 2", "tone 0 4"}));

  // Once the queue has sounded, the next tone starts now.
  m->clock.advance(1'000'000);
  // The eight periods queued at 1000 ended at 14320 and the clock now stands at 1001000, so the
  // start must come from the clock, not from the old end of the queue.
  m->beeper.queueTone(500, 2);
  EXPECT_EQ(m->beeper.segmentsBetween(0, UINT64_MAX).back().startUs, m->clock.now());
}

TEST_F(BeeperTest, SegmentsBetweenAndForget) {
  m->beeper.queueTone(100, 6);  // 0 .. 9990
  m->beeper.queueTone(200, 6);  // 9990 .. 19980
  // Both the range asked for and the segments leave out their end: 0 to 9990 misses the tone that
  // starts at 9990, and a range from 19980 misses the one that ends there.
  EXPECT_EQ(m->beeper.segmentsBetween(0, 9990).size(), 1u);
  EXPECT_EQ(m->beeper.segmentsBetween(9989, 9991).size(), 2u);
  EXPECT_EQ(m->beeper.segmentsBetween(19980, 30000).size(), 0u);
  // A tone that ends exactly at the given time is dropped too, while the end of the queue stays
  // put.
  m->beeper.forgetBefore(9990);
  auto left = m->beeper.segmentsBetween(0, UINT64_MAX);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].hz, 200u);
  EXPECT_EQ(m->beeper.busyUntil(), 19980u);
}

// A note lasts 240 / (tempo * length) seconds: T120L24 gives 240 / 2880 = 1/12 s, and a dot adds
// half again, 500000 to 750000 us. Without L the length is 4. A rest is a segment as well, hence
// one segment in each case.
TEST_F(BeeperTest, NoteLengthsFollowTempoAndLength) {
  struct Case {
    const char* mml;
    uint64_t us;
  } cases[] = {
      {"T120L24C", 83333},   // 1/12 s
      {"T120L64C", 31250},   // 1/32 s
      {"T120C", 500000},     // a quarter at 120
      {"T60L4C", 1000000},
      {"T120C8", 250000},    // a length after the note
      {"T120C4.", 750000},   // dotted
      {"T120L2C", 1000000},
      {"T120P4", 500000},    // a rest
      {"T120R8", 250000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mml);
    uint64_t start = std::max(m->clock.now(), m->beeper.busyUntil());
    auto r = m->beeper.playMusic(c.mml);
    EXPECT_EQ(r.endUs - start, c.us);
    auto segs = m->beeper.segmentsBetween(start, UINT64_MAX);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].endUs - segs[0].startUs, c.us);
  }
}

// Each semitone is a factor of 2^(1/12) from A4, rounded to the nearest hertz: C is nine below,
// 261.63, so 262. Sharps and flats may leave the octave: O4B+ is the C above (523) and O4C- the B
// below (247).
TEST_F(BeeperTest, NotesAreEqualTemperedWithA4At440) {
  struct Case {
    const char* mml;
    uint32_t hz;
  } cases[] = {
      {"O4A", 440}, {"O5A", 880}, {"O3A", 220}, {"O4C", 262}, {"C", 262},   // octave 4 by default
      {"O4C#", 277}, {"O4C+", 277}, {"O4D-", 277}, {"O4B+", 523}, {"O4C-", 247},
      {"O2D", 73}, {"O2G", 98}, {"O3<G", 98}, {"O3>G", 392}, {"O4E", 330}, {"O4F", 349},
      {"o4a", 440},  // lower case reads the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mml);
    uint64_t start = std::max(m->clock.now(), m->beeper.busyUntil());
    m->beeper.playMusic(c.mml);
    auto segs = m->beeper.segmentsBetween(start, UINT64_MAX);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].hz, c.hz);
  }
}

TEST_F(BeeperTest, TuneRunsBackToBackWithoutDriftAndReportsBackground) {
  // The octave marks carry over from note to note, so the tune swings between octaves 2 and 3.
  // Nineteen lengths of 83333 us would add up to 1583327, 6 us short of the expected total.
  const char* tune = "T120MBO3L24<G>G<A>A<F>F<E>E<C>C<D>D<D>D<D>D<D>D<D";
  m->clock.advance(5000);
  auto r = m->beeper.playMusic(tune);
  EXPECT_TRUE(r.background);
  auto segs = m->beeper.segmentsBetween(0, UINT64_MAX);
  ASSERT_EQ(segs.size(), 19u);
  for (size_t i = 1; i < segs.size(); ++i) EXPECT_EQ(segs[i].startUs, segs[i - 1].endUs) << i;
  EXPECT_EQ(segs[0].hz, 98u) << "< before the first G: octave 2";
  EXPECT_EQ(segs[1].hz, 196u);
  EXPECT_EQ(segs[2].hz, 110u);
  // 19 notes of 1/12 s, rounded once at the end, not note by note.
  EXPECT_EQ(r.endUs, 5000u + 1583333u);
  EXPECT_EQ(m->beeper.busyUntil(), r.endUs);
  EXPECT_EQ(host.trace.back(), std::string("music ") + tune);

  auto fg = m->beeper.playMusic("T120L4C");
  EXPECT_FALSE(fg.background) << "each string starts in the foreground";
  EXPECT_EQ(fg.endUs, r.endUs + 500000) << "queued after the tune";
}

TEST_F(BeeperTest, StringsStartFromTheDefaultsAndIgnoreWhatTheBeeperCannotDo) {
  m->beeper.playMusic("T60O6L16");
  uint64_t start = m->beeper.busyUntil();
  // Had the first string's settings stayed, A would sound at 1760 Hz for 250000 us. The digits
  // after V and S must be consumed with their letters, and the unknown sign must not end or
  // lengthen the string.
  auto r = m->beeper.playMusic("V15 MN S1 A ?");
  auto segs = m->beeper.segmentsBetween(start, UINT64_MAX);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].hz, 440u);
  EXPECT_EQ(r.endUs - start, 500000u);
  auto none = m->beeper.playMusic("");
  EXPECT_EQ(none.endUs, m->beeper.busyUntil());
  EXPECT_FALSE(none.background);
}

// The bell is traced under its own name, without a tone entry beside it.
TEST_F(BeeperTest, BellIsAShortHighBeep) {
  m->beeper.bell();
  EXPECT_EQ(host.trace, std::vector<std::string>{"bell"});
  auto segs = m->beeper.segmentsBetween(0, UINT64_MAX);
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].hz, 2000u);
  EXPECT_EQ(segs[0].endUs - segs[0].startUs, 50000u);
}

}  // namespace
}  // namespace tx::machine::testing
