// Whole games through the program's own loop: the board is read from the game state and
// played with the keyboard to the completion box.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <queue>

#include "backup/backup-file.h"
#include "support/play-fixture.h"
#include "puzzle/board.h"
#include "puzzle/complete.h"
#include "puzzle/play.h"
#include "shell/program/tesserix.h"

namespace tx::game::playtest {
namespace {

// Runs the next step only once `text` is on the screen.
struct WaitStep {
  PlayRig* rig;
  std::string text;
  void operator()() const {
    if (!screenHas(rig->m, text)) rig->host.steps.push_front(*this);
  }
};
void waitFor(PlayRig& rig, std::string text) { rig.then(WaitStep{&rig, std::move(text)}); }

// A 2 x 2 board read row by row; a move turns a row (0, 1) or a column (2, 3).
using Two = std::array<int, 4>;
Two turned(Two b, int move) {
  if (move < 2) std::swap(b[size_t(move * 2)], b[size_t(move * 2 + 1)]);
  else std::swap(b[size_t(move - 2)], b[size_t(move)]);
  return b;
}
std::vector<int> solve(Two from) {
  const Two home{1, 2, 3, 4};
  std::map<Two, std::pair<Two, int>> seen{{from, {from, -1}}};
  std::queue<Two> todo;
  todo.push(from);
  while (!todo.empty() && !seen.count(home)) {
    Two b = todo.front();
    todo.pop();
    for (int m = 0; m < 4; ++m) {
      Two n = turned(b, m);
      if (!seen.count(n)) seen[n] = {b, m}, todo.push(n);
    }
  }
  std::vector<int> moves;
  for (Two b = home; b != from; b = seen[b].first) moves.insert(moves.begin(), seen[b].second);
  return moves;
}

// The keys that play `moves` from the cursor (column, row): go to the line's first cell,
// RETURN, push the panel along it, and RETURN again except after the last move, which
// completes the puzzle.
std::vector<uint8_t> keysFor(const std::vector<int>& moves, int cx, int cy) {
  std::vector<uint8_t> keys;
  for (size_t i = 0; i < moves.size(); ++i) {
    const int m = moves[i];
    const int tx = m < 2 ? 0 : m - 2, ty = m < 2 ? m : 0;
    for (; cx > tx; --cx) keys.push_back(scan::kLeft);
    for (; cx < tx; ++cx) keys.push_back(scan::kRight);
    for (; cy > ty; --cy) keys.push_back(scan::kUp);
    for (; cy < ty; ++cy) keys.push_back(scan::kDown);
    keys.push_back(scan::kReturn);
    keys.push_back(m < 2 ? scan::kRight : scan::kDown);
    m < 2 ? ++cx : ++cy;
    if (i + 1 < moves.size()) keys.push_back(scan::kReturn);
  }
  return keys;
}

TEST(PlayGame, ANewTwoByTwoGameIsSolvedWithTheKeyboard) {
  PlayRig rig;
  rig.writePuzzle("PLAIN.GR4");
  waitFor(rig, "新規ゲームの開始");
  rig.press(scan::kReturn);  // new game
  waitFor(rig, "PAZZLE DATA");
  rig.press(scan::kReturn);  // PLAIN.GR4
  waitFor(rig, "パズル分割数");
  for (int i = 0; i < 6; ++i) rig.press(scan::kUp);  // from 9 x 9 up to 2 x 2
  rig.press(scan::kReturn);
  waitFor(rig, "ゲームレベル");
  rig.pressAll({scan::kUp, scan::kReturn});  // level 1
  waitFor(rig, "ARE YOU SURE ?");
  rig.press(scan::kReturn);
  waitFor(rig, "SELECT A PANEL");
  size_t plannedMoves = 0;
  rig.then([&] {
    const Game& g = rig.g;
    ASSERT_EQ(g.gs.GridSize, 2);
    EXPECT_EQ(g.gs.CursorX, 1);
    EXPECT_EQ(g.gs.CursorY, 1);
    const Two board{g.Board(1, 1), g.Board(2, 1), g.Board(1, 2), g.Board(2, 2)};
    const std::vector<int> moves = solve(board);
    plannedMoves = moves.size();
    std::deque<std::function<void()>> keySteps;
    for (uint8_t k : keysFor(moves, g.gs.CursorX, g.gs.CursorY))
      keySteps.push_back([&rig, k] {
        rig.m.keyboard.keyDown(k);
        rig.m.keyboard.keyUp(k);
      });
    rig.host.steps.insert(rig.host.steps.begin(), keySteps.begin(), keySteps.end());
  });
  waitFor(rig, "回で完成しました。");
  EXPECT_EQ(rig.run([&] { RunTesserix(rig.g); }), PlayRig::End::StepsDone);

  ASSERT_GT(plannedMoves, 0u);
  const std::string text = screenText(rig.m);
  EXPECT_NE(text.find("おめでとうございます!!"), std::string::npos) << text;
  EXPECT_NE(text.find(" " + std::to_string(plannedMoves) + "回で完成しました。"), std::string::npos) << text;
  EXPECT_NE(text.find("分割数 = 2 x 2  レベル = 1"), std::string::npos) << text;
  EXPECT_NE(text.find("目標回数 = " + std::to_string(rig.g.gs.TargetCount)), std::string::npos) << text;
  EXPECT_EQ(rig.g.gs.MoveCount, 0);  // counted anew for the next game
  EXPECT_NE(text.find("004/004"), std::string::npos) << text;
}

TEST(PlayGame, TheCursorStartsOnTheMiddleCell) {
  struct Case {
    int n, x, y;
  } cases[] = {{9, 4, 4}, {2, 1, 1}, {3, 1, 1}, {24, 12, 12}};
  for (const Case& c : cases) {
    PlayRig rig;
    rig.writePuzzle("PLAIN.GR4");
    rig.writeFile("BACKUP.XXX", [&] {
      BackupRecord r{"PLAIN.GR4", "2001-02-03", c.n, 1, 4, 9, {}};
      for (int k = 1; k <= c.n * c.n; ++k) r.board.push_back(int16_t(k));
      std::swap(r.board[0], r.board[1]);
      return writeBackupText(r);
    }());
    waitFor(rig, "新規ゲームの開始");
    rig.pressAll({scan::kRight, scan::kReturn});  // backup menu, load
    waitFor(rig, "ARE YOU SURE ?");
    rig.press(scan::kReturn);
    waitFor(rig, "SELECT A PANEL");
    rig.then([&] {
      EXPECT_EQ(rig.g.gs.CursorX, c.x) << c.n;
      EXPECT_EQ(rig.g.gs.CursorY, c.y) << c.n;
      EXPECT_EQ(rig.g.gs.MoveCount, 4) << c.n;
      EXPECT_EQ(rig.g.gs.GameDate, "2001-02-03") << c.n;
      EXPECT_EQ(rig.g.gs.SizeChoice, 5) << c.n;
    });
    EXPECT_EQ(rig.run([&] { RunTesserix(rig.g); }), PlayRig::End::StepsDone) << c.n;
  }
}

TEST(PlayGame, TheCompletionLinesReadAsShown) {
  PlayRig rig;
  const Game& g = rig.g;
  EXPECT_EQ(CompletionMovesLine(g, 57), sj(" 57回で完成しました。"));
  EXPECT_EQ(CompletionSizeLine(g, 9, 2), sj("分割数 = 9 x 9  レベル = 2"));
  EXPECT_EQ(CompletionTargetLine(g, 64), sj("目標回数 = 64"));
  EXPECT_EQ(CompletionMovesLine(g, 0), sj(" 0回で完成しました。"));
  rig.g.language = Language::kEnglish;
  EXPECT_EQ(CompletionMovesLine(g, 57), " 57 moves. Well done!");
  EXPECT_EQ(CompletionSizeLine(g, 9, 2), "Size = 9 x 9  Level = 2");
  EXPECT_EQ(CompletionTargetLine(g, 64), "Target = 64");
}

}  // namespace
}  // namespace tx::game::playtest
