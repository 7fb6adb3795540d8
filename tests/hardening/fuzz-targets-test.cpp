// Every fuzz target over its seeds and over fixed mutations of them, so that the normal
// and the sanitizer builds check the same invariants the fuzzer does.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fuzz/fuzz-target.h"

namespace tx::fuzz {
namespace {

// Shows at most the first 48 bytes in hex, then "..." if more follow, and the full length: 50
// bytes give 48 pairs and "... (50 bytes)".
std::string describe(const Bytes& input) {
  std::string s;
  char hex[4];
  for (size_t i = 0; i < input.size() && i < 48; ++i) {
    std::snprintf(hex, sizeof hex, "%02X ", input[i]);
    s += hex;
  }
  return s + (input.size() > 48 ? "..." : "") + " (" + std::to_string(input.size()) + " bytes)";
}

// Only Broken is caught. ADD_FAILURE is not fatal, so the caller's loop goes on to its remaining
// inputs.
void runOne(const FuzzTarget& t, const Bytes& input, const std::string& label) {
  try {
    t.run(input);
  } catch (const Broken& b) {
    ADD_FAILURE() << t.name << " " << label << ": " << b.what() << "\n  input: " << describe(input);
  }
}

// The mutations a fuzzer starts with: bytes flipped, cut, doubled, spliced.
Bytes mutate(const Bytes& seed, std::mt19937& rng) {
  Bytes b = seed;
  const int edits = 1 + int(rng() % 8);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 5) {
      case 0:
        if (!b.empty()) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
        break;
      case 1:
        if (!b.empty()) b[rng() % b.size()] = uint8_t(rng());
        break;
      case 2:
        // The new length is below the old one, from 0 to size - 1, so later edits may meet an
        // empty input; hence their guards against a remainder by zero.
        b.resize(b.empty() ? 0 : rng() % b.size());
        break;
      case 3:
        if (!b.empty() && b.size() < 200000) {
          const size_t at = rng() % b.size();
          b.insert(b.begin() + long(at), b.begin(), b.begin() + long(std::min<size_t>(b.size() - at, 64)));
        }
        break;
      // The one edit that changes an empty input: it inserts a byte at 0.
      default:
        b.insert(b.begin() + long(b.empty() ? 0 : rng() % b.size()), uint8_t(rng()));
        break;
    }
  }
  return b;
}

class EveryTarget : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EveryTarget, SeedsKeepTheInvariants) {
  const FuzzTarget* t = findFuzzTarget(GetParam());
  ASSERT_NE(t, nullptr);
  const auto seeds = t->seeds();
  // Without this, a target with no seeds would pass the loop untested.
  ASSERT_FALSE(seeds.empty());
  for (size_t i = 0; i < seeds.size(); ++i) runOne(*t, seeds[i], "seed " + std::to_string(i));
  runOne(*t, {}, "empty input");
}

TEST_P(EveryTarget, MutatedSeedsKeepTheInvariants) {
  const FuzzTarget* t = findFuzzTarget(GetParam());
  ASSERT_NE(t, nullptr);
  // The fixed seed repeats the same mutations on each run. The generator carries on from one input
  // to the next, so changing the seeds or their order changes later mutations.
  std::mt19937 rng(20260102);
  const auto seeds = t->seeds();
  for (int round = 0; round < 12; ++round)
    for (size_t i = 0; i < seeds.size(); ++i)
      runOne(*t, mutate(seeds[i], rng), "mutation " + std::to_string(round) + " of seed " + std::to_string(i));
}

std::vector<std::string_view> targetNames() {
  std::vector<std::string_view> v;
  for (const auto& t : fuzzTargets()) v.push_back(t.name);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, EveryTarget, ::testing::ValuesIn(targetNames()), [](const auto& info) {
  std::string n(info.param);
  // GoogleTest takes only letters, digits and underscores in these names, so "a-b" becomes "a_b";
  // names must still differ afterwards.
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

}  // namespace
}  // namespace tx::fuzz
