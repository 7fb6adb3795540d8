/*
 * Feeds a parsed script to the machine as a queue of small steps, driven by the polls that the
 * host reports. play expands a line into steps only when the queue is empty, then runs the front
 * step until advance reports that it must wait; the next poll resumes there. Input goes in through
 * the machine's keyboard and mouse feed, and waits are measured on its clock. The run ends by
 * throwing PowerOff, from the End step or from fail, rather than by returning a result.
 */
#include "host/runner/script-player.h"

#include <algorithm>

#include "host/runner/screen-file.h"
#include "host/runner/text-dump.h"
#include "machine/machine.h"

namespace tx::host {

using machine::PowerOff;

namespace {
using Step = ScriptPlayer::Step;
Step makeStep(Step::Kind kind, const ScriptLine* line, uint64_t us = 0) {
  Step s;
  s.kind = kind;
  s.line = line;
  s.us = us;
  return s;
}
}  // namespace

ScriptPlayer::ScriptPlayer(machine::Machine& m, std::vector<ScriptLine> lines)
    : m_(m), clock_(m.clock), lines_(std::move(lines)) {
  drivesMouse_ = std::any_of(lines_.begin(), lines_.end(), [](const ScriptLine& l) {
    return l.kind == ScriptLine::Kind::MouseMove || l.kind == ScriptLine::Kind::MouseButton;
  });
}

// Queues a full keystroke. With shift, the press sends shift before the key and the release undoes
// them in reverse order, so a shifted key is never down without its shift. The Hold keeps it down
// for kHoldUs, and the Settle gives the program time to take it before the next keystroke.
void ScriptPlayer::pushKey(const ScriptLine& l, const KeyStroke& k) {
  Step press = makeStep(Step::Press, &l);
  if (k.shift) press.scans.push_back(machine::scan::kShift);
  press.scans.push_back(k.scan);
  Step release = makeStep(Step::Release, &l);
  release.scans.assign(press.scans.rbegin(), press.scans.rend());
  steps_.push_back(press);
  steps_.push_back(makeStep(Step::Hold, &l, kHoldUs));
  steps_.push_back(release);
  steps_.push_back(makeStep(Step::Settle, &l));
}

void ScriptPlayer::expandNextLine() {
  // Once the lines run out, a last Settle lets the program answer the final input before End stops
  // the run.
  if (nextLine_ >= lines_.size()) {
    steps_.push_back(makeStep(Step::Settle, nullptr));
    steps_.push_back(makeStep(Step::End, nullptr));
    return;
  }
  // Steps keep pointers to this line, so lines_ must not grow or shrink while steps are queued.
  const ScriptLine& l = lines_[nextLine_++];
  using K = ScriptLine::Kind;
  if (l.atUs) {
    // Input at a set moment, whatever the program is doing: nothing held, no settle.
    steps_.push_back(makeStep(Step::At, &l, *l.atUs));
    Step s = makeStep(l.kind == K::Down ? Step::Press : l.kind == K::Up ? Step::Release
                      : l.kind == K::MouseMove ? Step::Move : Step::Button, &l);
    if (l.kind == K::Down || l.kind == K::Up) s.scans = {l.keys[0].scan};
    s.pressed = l.action == ButtonAction::Down;
    steps_.push_back(s);
    return;
  }
  // Ordinary lines first wait for an idle program or the settle limit, so an expect or screenshot
  // does not look while earlier input is still being worked on.
  steps_.push_back(makeStep(Step::Settle, &l));
  switch (l.kind) {
    case K::Key:
      for (const auto& k : l.keys) pushKey(l, k);
      break;
    case K::Down:
      steps_.push_back(makeStep(Step::Press, &l));
      steps_.back().scans = {l.keys[0].scan};
      break;
    case K::Up:
      steps_.push_back(makeStep(Step::Release, &l));
      steps_.back().scans = {l.keys[0].scan};
      break;
    case K::Type:
      for (const auto& c : l.chars) {
        if (c.key) {
          pushKey(l, *c.key);
        } else {
          steps_.push_back(makeStep(Step::TypeBytes, &l));
          steps_.back().bytes = c.sjis;
          steps_.push_back(makeStep(Step::Hold, &l, kHoldUs));
          steps_.push_back(makeStep(Step::Settle, &l));
        }
      }
      break;
    case K::Wait:
      steps_.push_back(makeStep(Step::Wait, &l, l.waitMs * 1000));
      break;
    case K::MouseMove:
      steps_.push_back(makeStep(Step::Move, &l));
      steps_.push_back(makeStep(Step::Drain, &l));
      steps_.push_back(makeStep(Step::Settle, &l));
      break;
    case K::MouseButton: {
      // A button change is held long enough for several samples of either mouse, so the
      // hardware reports it before anything else happens.
      Step down = makeStep(Step::Button, &l);
      down.pressed = true;
      Step up = makeStep(Step::Button, &l);
      up.pressed = false;
      // Click queues down, Hold, up; Down and Up skip the other half. All three end with a Hold
      // and a Settle.
      if (l.action != ButtonAction::Up) steps_.push_back(down);
      if (l.action == ButtonAction::Click) steps_.push_back(makeStep(Step::Hold, &l, kHoldUs));
      if (l.action != ButtonAction::Down) steps_.push_back(up);
      steps_.push_back(makeStep(Step::Hold, &l, kHoldUs));
      steps_.push_back(makeStep(Step::Settle, &l));
      break;
    }
    case K::Expect:
      steps_.push_back(makeStep(Step::Expect, &l));
      break;
    case K::Screenshot:
      steps_.push_back(makeStep(Step::Screenshot, &l));
      break;
    case K::TextDump:
      steps_.push_back(makeStep(Step::TextDump, &l));
      break;
  }
}

void ScriptPlayer::fail(const ScriptLine& l, const std::string& why) {
  // failure_ has to be set before the throw, since nothing after it runs.
  failure_ = "script line " + std::to_string(l.lineNo) + ": " + why;
  throw PowerOff{1};
}

bool ScriptPlayer::advance(Step& s, bool idle) {
  const uint64_t now = m_.clock.now();
  switch (s.kind) {
    case Step::At:
      // A time already past counts as reached, so a late line goes in at once instead of being
      // lost.
      return now >= s.us;
    case Step::Settle:
      // Idle only counts at a later poll than the one that began the wait, and not
      // while the command interpreter still has boot commands to run.
      if (idle && polls_ > startPoll_ && m_.pendingCommands.empty()) return true;
      // The limit ends the wait even if no idle poll comes, so a program that never asks for a key
      // cannot stall the script.
      return now - startUs_ >= kSettleLimitUs;
    case Step::Press:
      for (uint8_t sc : s.scans) m_.keyboard.keyDown(sc);
      return true;
    case Step::Release:
      for (uint8_t sc : s.scans) m_.keyboard.keyUp(sc);
      return true;
    case Step::TypeBytes:
      for (char b : s.bytes) m_.keyboard.typeByte(uint8_t(b));
      return true;
    case Step::Hold:
    case Step::Wait:
      return now - startUs_ >= s.us;
    case Step::Move:
      m_.mouseFeed.move(s.line->dx, s.line->dy);
      return true;
    case Step::Drain:
      if (m_.mouseFeed.drained()) return true;
      if (m_.config().mouse != machine::MouseKind::None && now - startUs_ < kSettleLimitUs) return false;
      // Nothing takes the counts (no mouse attached): drop them so later lines start clean.
      m_.mouseFeed.dx = m_.mouseFeed.dy = 0;
      return true;
    case Step::Button:
      (s.line->button == MouseButton::Left ? m_.mouseFeed.left : m_.mouseFeed.right) = s.pressed;
      return true;
    case Step::Expect: {
      const ScriptLine& l = *s.line;
      // Script rows and columns count from 1, textAt and rowText from 0: row 1, column 1 is tested
      // as 0, 0.
      if (!textAt(m_, l.row - 1, l.col - 1, l.text))
        fail(l, "expected \"" + l.text + "\" at row " + std::to_string(l.row) + ", column " +
                    std::to_string(l.col) + "\nrow " + std::to_string(l.row) + ": |" +
                    rowText(m_, l.row - 1) + "|");
      return true;
    }
    case Step::Screenshot: {
      auto err = saveScreenshot(m_, s.line->file);
      if (!err.empty()) fail(*s.line, err);
      return true;
    }
    case Step::TextDump: {
      auto err = saveTextDump(m_, s.line->file);
      if (!err.empty()) fail(*s.line, err);
      return true;
    }
    case Step::End:
      throw PowerOff{0};
  }
  return true;
}

// Several instant steps can finish in one poll. polls_ stays fixed meanwhile, so two Settles in a
// row take two separate idle polls unless the limit ends them.
void ScriptPlayer::play(bool idle) {
  for (;;) {
    if (steps_.empty()) expandNextLine();
    Step& s = steps_.front();
    if (!active_) {
      active_ = true;
      startUs_ = m_.clock.now();
      startPoll_ = polls_;
      // quietUntil reads startUs_, so the start time has to be set first.
      quietUntilUs_ = quietUntil(s);
    }
    if (!advance(s, idle)) return;
    steps_.pop_front();
    active_ = false;
    quietUntilUs_ = 0;
  }
}

uint64_t ScriptPlayer::quietUntil(const Step& s) const {
  switch (s.kind) {
    case Step::At: return s.us;
    case Step::Settle: return startUs_ + kSettleLimitUs;
    case Step::Hold:
    case Step::Wait: return startUs_ + s.us;
    // Drain also lands here: it may finish at any poll, so none may be skipped.
    default: return 0;
  }
}

}  // namespace tx::host
