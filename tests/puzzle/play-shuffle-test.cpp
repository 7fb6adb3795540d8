// The shuffle against a model of its own: the same random values taken in the same
// order must give the same board and target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/play-fixture.h"
#include "puzzle/board.h"
#include "puzzle/shuffle.h"

namespace tx::game::playtest {
namespace {

// The board as a list of rows, each a list of panel numbers.
using Grid = std::vector<std::vector<int>>;

// Numbers the cells row by row from 1, so panel k sits at row (k - 1) / n and column (k - 1) % n,
// both from 0. For n = 3 the last row is 7 8 9.
Grid homeGrid(int n) {
  Grid g(size_t(n), std::vector<int>(size_t(n), 0));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) g[size_t(y)][size_t(x)] = y * n + x + 1;
  return g;
}
bool solved(const Grid& g) { return g == homeGrid(int(g.size())); }

// Rows turn left (direction 0) or right (1), columns up (0) or down (1), by `amount`.
void rotate(Grid& g, bool row, int line, int direction, int amount) {
  const int n = int(g.size());
  std::vector<int> cells;
  for (int i = 0; i < n; ++i) cells.push_back(row ? g[size_t(line)][size_t(i)] : g[size_t(i)][size_t(line)]);
  // std::rotate brings the cell at `shift` to the front, which is a turn to the left, so a turn to
  // the right by `amount` becomes one to the left by n - amount. With n = 5, right by 2 is left by
  // 3. The outer % n turns the n that an amount of 0 would give back into 0.
  const int shift = direction == 0 ? amount % n : (n - amount % n) % n;  // left/up
  std::rotate(cells.begin(), cells.begin() + shift, cells.end());
  for (int i = 0; i < n; ++i) (row ? g[size_t(line)][size_t(i)] : g[size_t(i)][size_t(line)]) = cells[size_t(i)];
}

struct Model {
  Grid grid;
  int target = 0;
  int rounds = 0;
};
// What the shuffle must do, drawing from its own generator seeded alike.
Model modelShuffle(platform::Platform& rng, int n, int level) {
  Model out{homeGrid(n)};
  // A round that ends solved has left the grid in home order, so the next round starts from the
  // same board without a reset. The target is cleared for each round, while the draws already
  // taken stay taken.
  do {
    ++out.rounds;
    out.target = 0;
    bool row = true;
    for (int step = 0; step < n * level; ++step) {
      // The three draws are separate statements because their order is part of what is compared:
      // amount, direction, line. A unit value below 1 gives an amount from 0 to n - 1; an amount
      // of 0 still uses up three draws but moves nothing and adds nothing to the target.
      const int amount = int(std::floor(double(rng.RandomUnit()) * n));
      const int direction = int(std::floor(double(rng.RandomUnit()) * 2));
      const int line = int(std::floor(double(rng.RandomUnit()) * n));
      rotate(out.grid, row, line, direction, amount);
      out.target += amount;
      row = !row;
    }
  } while (solved(out.grid));
  return out;
}

// Copies the game's board, addressed as (x, y) from 1, into the model's layout, addressed as
// [row][column] from 0, so the two compare with a plain ==.
Grid boardOf(const Game& g) {
  const int n = g.gs.GridSize;
  Grid out(size_t(n), std::vector<int>(size_t(n), 0));
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x) out[size_t(y - 1)][size_t(x - 1)] = g.Board(x, y);
  return out;
}

struct Case {
  int n, level;
  double seed;
};

TEST(PlayShuffle, MatchesTheModelDrawForDraw) {
  const Case cases[] = {{2, 1, 1.0}, {2, 5, 77.0}, {3, 1, 3.0},    {4, 2, 36000.5}, {5, 3, 12.0},
                        {9, 2, 0.0}, {9, 2, 36000}, {12, 4, 999.0}, {24, 5, 86399.0}};
  for (const Case& c : cases) {
    PlayRig rig;
    Game& g = rig.g;
    g.gs.Level = int16_t(c.level);
    SetGridGeometry(g.gs, c.n);
    InitBoard(g);
    rig.p.SeedRandom(c.seed);
    Shuffle(g);

    // The model needs a machine and platform of its own: drawing from rig.p would go on from where
    // the shuffle stopped instead of from the seed.
    machine::Machine other(testsupport::configFor(rig.folder));
    platform::Platform twin(other);
    twin.SeedRandom(c.seed);
    const Model want = modelShuffle(twin, c.n, c.level);

    const std::string label = std::to_string(c.n) + "x" + std::to_string(c.n) + " level " + std::to_string(c.level) +
                              " seed " + std::to_string(c.seed);
    EXPECT_EQ(boardOf(g), want.grid) << label;
    EXPECT_EQ(g.gs.TargetCount, want.target) << label;
    // The generator has gone on exactly as far as the model's.
    EXPECT_EQ(rig.p.RandomUnit(), twin.RandomUnit()) << label;
  }
}

TEST(PlayShuffle, NeverEndsSolvedAndKeepsEveryPanelOnce) {
  for (int n : kGridSizes) {
    for (int level = 1; level <= 5; ++level) {
      PlayRig rig;
      Game& g = rig.g;
      g.gs.Level = int16_t(level);
      SetGridGeometry(g.gs, n);
      InitBoard(g);
      rig.p.SeedRandom(double(n * 100 + level));
      Shuffle(g);
      const std::string label = std::to_string(n) + "x" + std::to_string(n) + " level " + std::to_string(level);
      EXPECT_FALSE(CheckSolved(g)) << label;
      // A target of 0 would mean that no step moved a line, and the board would still be solved.
      EXPECT_GE(g.gs.TargetCount, 1) << label;
      // There are n * level steps of at most n - 1 cells each. For n = 3 at level 2 the limit is 3
      // * 2 * 2 = 12.
      EXPECT_LE(g.gs.TargetCount, n * level * (n - 1)) << label;
      std::vector<int> panels;
      for (int y = 1; y <= n; ++y)
        for (int x = 1; x <= n; ++x) panels.push_back(g.Board(x, y));
      std::sort(panels.begin(), panels.end());
      // Once sorted, index k must hold panel k + 1, so a lost panel or a doubled one shows up as a
      // mismatch.
      for (int k = 0; k < n * n; ++k) ASSERT_EQ(panels[size_t(k)], k + 1) << label;
    }
  }
}

TEST(PlayShuffle, ASolvedTwoByTwoIsShuffledAgainAndCountsOnlyTheLastRound) {
  // Find seeds whose first round leaves a 2 x 2 level 1 board solved.
  int found = 0;
  for (int seed = 0; seed < 400 && found < 3; ++seed) {
    machine::Machine probeMachine(testsupport::configFor(std::filesystem::temp_directory_path()));
    platform::Platform probe(probeMachine);
    probe.SeedRandom(seed);
    const Model want = modelShuffle(probe, 2, 1);
    // A 2 x 2 board at level 1 gets one row step and one column step, and is solved afterwards
    // only if both amounts are 0. Seeds whose first round already scrambles the board say nothing
    // about the repeat and are passed over.
    if (want.rounds < 2) continue;
    ++found;
    PlayRig rig;
    Game& g = rig.g;
    g.gs.Level = 1;
    SetGridGeometry(g.gs, 2);
    InitBoard(g);
    rig.p.SeedRandom(seed);
    Shuffle(g);
    EXPECT_EQ(boardOf(g), want.grid) << "seed " << seed;
    EXPECT_EQ(g.gs.TargetCount, want.target) << "seed " << seed;
    EXPECT_LE(g.gs.TargetCount, 2) << "seed " << seed;
  }
  // Without this the test would pass without having compared a board if the search met no suitable
  // seed.
  EXPECT_GT(found, 0) << "no seed gave a solved first round";
}

}  // namespace
}  // namespace tx::game::playtest
