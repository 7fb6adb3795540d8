#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/shared/tone-synth.h"

namespace tx::host {
namespace {

using machine::ToneSegment;
constexpr int kRate = 48000;
constexpr float kAmp = 0.5f;

std::vector<float> render(std::vector<ToneSegment> segs, uint64_t fromUs, size_t count) {
  ToneSynth s(kRate);
  s.setAmplitude(kAmp);
  std::vector<float> out(count);
  s.render(segs, fromUs, out);
  return out;
}

// The magnitude of one frequency in a block (Goertzel), scaled to a sine's amplitude.
double magnitudeAt(const std::vector<float>& x, size_t from, size_t n, double hz) {
  const double w = 2 * M_PI * hz / kRate;
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    double s0 = x[from + i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
  return 2 * std::sqrt(re * re + im * im) / double(n);
}

TEST(ToneSynth, SilenceIsZero) {
  for (float v : render({{0, 100'000, 0}}, 0, 4800)) ASSERT_EQ(v, 0.0f);
}

TEST(ToneSynth, ATonePlaysAtItsPitchWithoutOffset) {
  auto out = render({{10'000, 210'000, 1000}}, 0, 12000);  // 250 ms, tone 10-210 ms
  // Within the tone: a square of the set amplitude, fundamental at 4/pi of it.
  double sumSq = 0;
  for (size_t i = 2400; i < 9600; ++i) sumSq += double(out[i]) * out[i];
  double rms = std::sqrt(sumSq / 7200);
  EXPECT_NEAR(rms, kAmp, 0.05 * kAmp);
  EXPECT_NEAR(magnitudeAt(out, 2400, 4800, 1000), 4 / M_PI * kAmp, 0.05 * kAmp);
  // No DC: the mean over whole periods is zero.
  double sum = 0;
  for (size_t i = 2400; i < 9600; ++i) sum += out[i];
  EXPECT_LT(std::fabs(sum / 7200), 0.01 * kAmp);
}

TEST(ToneSynth, StartAndEndRampInsteadOfClicking) {
  const size_t start = 480;  // the tone starts at 10 ms
  auto out = render({{10'000, 60'000, 440}}, 0, 4800);
  const double ramp = ToneSynth::kRampSeconds * kRate;
  for (size_t i = 0; i < start; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  for (size_t i = 0; i < size_t(ramp); ++i)
    EXPECT_LE(std::fabs(out[start + i]), kAmp * (i + 1) / ramp + 1e-3) << "sample " << i << " of the ramp";
  // The tone ends at 60 ms (sample 2880): within one ramp it has faded out.
  const size_t end = 2880 + size_t(ramp) + 1;
  for (size_t i = end; i < out.size(); ++i) EXPECT_LT(std::fabs(out[i]), 0.02 * kAmp) << "sample " << i;
}

TEST(ToneSynth, APitchChangeFadesThroughSilence) {
  auto out = render({{0, 50'000, 500}, {50'000, 100'000, 800}}, 0, 4800);
  // Around the change (sample 2400) the envelope dips: the largest sample-to-sample
  // step stays below the full swing of the square.
  double worst = 0;
  for (size_t i = 2300; i < 2600; ++i) worst = std::max(worst, double(std::fabs(out[i + 1] - out[i])));
  double steady = 0;
  for (size_t i = 1000; i < 1500; ++i) steady = std::max(steady, double(std::fabs(out[i + 1] - out[i])));
  EXPECT_LE(worst, steady + 1e-3);
  EXPECT_NEAR(magnitudeAt(out, 2600, 2000, 800), 4 / M_PI * kAmp, 0.1 * kAmp);
}

TEST(ToneSynth, HighTonesDoNotFoldBackIntoTheAudibleBand) {
  // 5 kHz: a naive square's 9th harmonic (45 kHz) folds to 3 kHz at a ninth of the
  // amplitude of its fundamental.
  auto out = render({{0, 500'000, 5000}}, 0, 24000);
  double fundamental = magnitudeAt(out, 4800, 9600, 5000);
  double alias = magnitudeAt(out, 4800, 9600, 3000);
  EXPECT_GT(fundamental, 0.5 * kAmp);
  EXPECT_LT(alias, fundamental / 40) << "alias at 3 kHz: " << alias;
  // Tones the rate cannot carry stay silent.
  for (float v : render({{0, 100'000, 30000}}, 0, 4800)) ASSERT_EQ(v, 0.0f);
}

TEST(ToneSynth, RenderingInPiecesGivesTheSameSamples) {
  std::vector<ToneSegment> segs{{1'000, 30'000, 700}, {30'000, 45'000, 0}, {45'000, 90'000, 1200}};
  auto whole = render(segs, 0, 4320);
  ToneSynth s(kRate);
  s.setAmplitude(kAmp);
  std::vector<float> pieces;
  for (int p = 0; p < 9; ++p) {
    std::vector<float> part(480);
    s.render(segs, uint64_t(p) * 10'000, part);
    pieces.insert(pieces.end(), part.begin(), part.end());
  }
  ASSERT_EQ(pieces.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(pieces[i], whole[i], 1e-6) << i;
}

}  // namespace
}  // namespace tx::host
