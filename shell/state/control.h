#pragma once

namespace tx::game {

struct Game;

// Transfers that never return. They unwind to the program's top loop, which goes on
// from there: nothing is ever done by calling deeper, so starting games from inside
// play any number of times leaves the stack as it was.

// A board is prepared: play starts anew.
struct PlaySignal {};
// Play is over (the puzzle is complete): the main loop opens the menus again.
struct MainLoopSignal {};

[[noreturn]] void JumpToPlay(Game& g);
[[noreturn]] void ContinueMainLoop(Game& g);

// Counts a shell procedure's nesting in g.nesting while it runs.
class NestingGuard {
 public:
  explicit NestingGuard(Game& g);
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  Game& g_;
};

}  // namespace tx::game
