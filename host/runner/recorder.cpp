#include "host/runner/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "host/runner/host-file.h"
#include "host/runner/script-player.h"
#include "host/shared/key-names.h"
#include "machine/charset/charset.h"
#include "machine/charset/jis.h"
#include "machine/devices/keyboard.h"
#include "machine/machine.h"

namespace tx::host {

namespace {

namespace scan = machine::scan;

// The BIOS type-ahead buffer: 16 words at 0502h, the tail at 0526h, the count at 0528h.
constexpr uint32_t kBufStart = 0x0502, kBufEnd = 0x0522, kTail = 0x0526, kCount = 0x0528;

constexpr int kButton = 0x100;

}  // namespace

std::string Recorder::keyName(uint8_t s) {
  static const std::pair<uint8_t, const char*> kNamed[] = {
      {scan::kReturn, "RETURN"}, {scan::kEsc, "ESC"},       {scan::kTab, "TAB"},       {scan::kBs, "BS"},
      {scan::kSpace, "SPACE"},   {scan::kUp, "UP"},         {scan::kDown, "DOWN"},     {scan::kLeft, "LEFT"},
      {scan::kRight, "RIGHT"},   {scan::kHomeClr, "HOME"},  {scan::kHelp, "HELP"},     {scan::kRollUp, "ROLLUP"},
      {scan::kRollDown, "ROLLDOWN"}, {scan::kIns, "INS"},   {scan::kDel, "DEL"},       {scan::kShift, "SHIFT"},
      {scan::kCtrl, "CTRL"},     {scan::kGrph, "GRPH"},
  };
  for (auto [code, name] : kNamed)
    if (code == s) return name;
  if (s >= scan::kF1 && s <= scan::kF10) return "F" + std::to_string(s - scan::kF1 + 1);
  // A key of the main block by the character it types unshifted.
  for (int c = 0x21; c < 0x7F; ++c) {
    auto k = keyForChar(char(c));
    if (k && k->scan == s && !k->shift) return std::string(1, char(c));
  }
  return "";
}

Recorder::Recorder(const std::filesystem::path& file, const std::tm& bootClock, const std::vector<std::string>& commands,
                   Language language) {
  int fd = -1;
  if (auto why = createRegularFile(file, "the recording", fd)) {
    error_ = *why;
    return;
  }
  out_ = ::fdopen(fd, "wb");
  if (!out_) {
    ::close(fd);
    error_ = "cannot write the recording " + file.string();
    return;
  }
  char clock[64];
  std::snprintf(clock, sizeof clock, "%04d-%02d-%02d %02d:%02d:%02d", bootClock.tm_year + 1900, bootClock.tm_mon + 1,
                bootClock.tm_mday, bootClock.tm_hour, bootClock.tm_min, bootClock.tm_sec);
  std::string run;
  for (const auto& c : commands) run += (run.empty() ? "" : ";") + c;
  put(std::string("# Recorded by tesserix --record. Replay: tesserix --headless --script FILE\n") +
      "# (on a drive A holding what it held when this began).\n" + "clock " + clock + "\n" + "run " + run + "\n" +
      (language == Language::English ? "language en\n" : ""));
}

Recorder::~Recorder() {
  if (out_) std::fclose(out_);
}

void Recorder::put(const std::string& text) {
  if (!out_) return;
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

Recorder::State Recorder::look(const machine::Machine& m) {
  State s;
  for (int k = 0; k < 128; ++k) s.keys[size_t(k)] = m.keyboard.isDown(uint8_t(k));
  s.bufferCount = m.memory.read8(kCount);
  s.dx = m.mouseFeed.dx;
  s.dy = m.mouseFeed.dy;
  s.left = m.mouseFeed.left;
  s.right = m.mouseFeed.right;
  return s;
}

void Recorder::pollBegins(const machine::Machine& m) {
  before_ = look(m);
  pollUs_ = m.clock.now();
  inPoll_ = true;
}

std::string Recorder::waitFor(uint64_t now) const {
  // The replay waits from its settled poll, then settles again at the first idle poll
  // after its wait ends: the wait ends on the poll before this one, so this one is next.
  if (!settled_ || now <= settledUs_) return "";
  const uint64_t before = std::max(prevPollUs_, settledUs_);
  return "wait " + std::to_string((before - settledUs_) / 1000) + "\n";
}

bool Recorder::early(const std::string& text) {
  if (!early_) return false;
  char at[32];
  std::snprintf(at, sizeof at, "at %llu.%03llu ", static_cast<unsigned long long>(pollUs_ / 1000),
                static_cast<unsigned long long>(pollUs_ % 1000));
  put(at + text + "\n");
  return true;
}

void Recorder::flushDown() {
  if (!downPending_) return;
  downPending_ = false;
  put(downWait_ + downLine_ + "\n");
  keyLineLast_ = false;
  lineUs_ = downUs_ + downHoldUs_;
}

void Recorder::line(const machine::Machine& m, const std::string& text, uint64_t holdUs) {
  flushDown();
  const uint64_t now = m.clock.now();
  put(waitFor(now) + text + "\n");
  keyLineLast_ = false;
  // The replay holds keys and buttons this long itself before it settles.
  lineUs_ = now + holdUs;
  settled_ = false;
  idlesSeen_ = 0;
  stepsDone_ = false;
}

void Recorder::press(const machine::Machine& m, int what, std::string down, std::string tap, uint64_t downHoldUs,
                     uint64_t tapHoldUs) {
  flushDown();
  const uint64_t now = m.clock.now();
  downPending_ = true;
  downWhat_ = what;
  downUs_ = now;
  downHoldUs_ = downHoldUs;
  tapHoldUs_ = tapHoldUs;
  downWait_ = waitFor(now);
  // In one `key` line the replay presses the next key at the first idle poll after
  // letting the last go: this one, if it is that.
  downJoins_ = stepsDone_ && idlesSeen_ == 0 && pollIdle_ && downWait_.empty();
  downLine_ = std::move(down);
  tapLine_ = std::move(tap);
  lineUs_ = now + downHoldUs;
  settled_ = false;
  idlesSeen_ = 0;
  stepsDone_ = false;
}

void Recorder::release(const machine::Machine& m, int what, const std::string& up, uint64_t upHoldUs) {
  const uint64_t now = m.clock.now();
  // A tap line holds for kHoldUs: written so only when the player let go at the first
  // poll after that, as the replay will; else a down line and an up line.
  const uint64_t heldTo = downUs_ + ScriptPlayer::kHoldUs;
  if (downPending_ && downWhat_ == what && now >= heldTo && prevPollUs_ < heldTo) {
    downPending_ = false;
    const bool key = tapLine_.rfind("key ", 0) == 0;
    if (key && keyLineLast_ && downJoins_ && out_) {
      // Onto the end of the last line, in place of its line break.
      std::fseek(out_, -1, SEEK_CUR);
      put(tapLine_.substr(3) + "\n");
    } else {
      put(downWait_ + tapLine_ + "\n");
    }
    keyLineLast_ = key;
    // The replay lets go here; a click holds again after letting go.
    lineUs_ = now + (tapHoldUs_ - ScriptPlayer::kHoldUs);
    settled_ = false;
    idlesSeen_ = 0;
    stepsDone_ = false;
    return;
  }
  line(m, up, upHoldUs);
}

void Recorder::keyDown(const machine::Machine& m, uint8_t scan) {
  if (early("down " + keyName(scan))) return;
  press(m, scan, "down " + keyName(scan), "key " + keyName(scan), 0, ScriptPlayer::kHoldUs);
}

void Recorder::keyUp(const machine::Machine& m, uint8_t scan) {
  if (early("up " + keyName(scan))) return;
  release(m, scan, "up " + keyName(scan), 0);
}

void Recorder::typed(const machine::Machine& m, std::string& sjis) {
  if (sjis.empty()) return;
  std::string utf8 = machine::sjisToUtf8(sjis);
  sjis.clear();
  // A line cannot hold a line break, and leading blanks would be lost.
  if (utf8.empty() || utf8.find_first_of("\r\n") != std::string::npos) return;
  line(m, "type " + utf8, ScriptPlayer::kHoldUs);
}

void Recorder::pollEnds(const machine::Machine& m, bool idle) {
  if (!inPoll_ || !out_) return;
  inPoll_ = false;
  pollIdle_ = idle;
  const State after = look(m);
  // The replay's first settle ends at the first idle poll after its first: input before
  // that comes in at its own time.
  early_ = booting_ && !(stepsDone_ && idle && m.pendingCommands.empty());

  // New words in the type-ahead buffer, oldest first.
  std::vector<uint16_t> words;
  int added = int(after.bufferCount) - int(before_.bufferCount);
  if (added > 0) {
    uint32_t tail = m.memory.read16(kTail);
    for (int i = 0; i < added; ++i) {
      tail = tail <= kBufStart ? kBufEnd - 2 : tail - 2;
      words.insert(words.begin(), m.memory.read16(tail));
    }
  }
  std::array<bool, 128> pressed{};
  for (size_t k = 0; k < 128; ++k) pressed[k] = after.keys[k] && !before_.keys[k];

  std::string sjis;
  for (uint16_t w : words) {
    const uint8_t sc = uint8_t(w >> 8), code = uint8_t(w);
    const std::string name = sc < 128 ? keyName(sc) : "";
    // ESC's scan code is 0, as is that of text an input method types; its code 1Bh
    // tells it apart.
    const bool esc = sc == scan::kEsc && code == 0x1B;
    if (sc < 128 && after.keys[sc] && !name.empty() && (sc != 0 || esc)) {
      // A key that went down, or one held that repeated.
      typed(m, sjis);
      keyDown(m, sc);
      pressed[sc] = false;
    } else if (sc == 0 && !esc) {
      // Text from an input method: Shift-JIS bytes, pairs kept together.
      sjis += char(code);
      if (!machine::isSjisLead(uint8_t(sjis.back())) || sjis.size() % 2 == 0) typed(m, sjis);
    } else if (code >= 0x20 && code < 0x7F) {
      typed(m, sjis);
      line(m, std::string("type ") + char(code), ScriptPlayer::kHoldUs);
    } else if (!name.empty()) {
      // Pressed and let go within one poll.
      typed(m, sjis);
      keyDown(m, sc);
      keyUp(m, sc);
    }
  }
  typed(m, sjis);
  for (size_t k = 0; k < 128; ++k) {
    if (pressed[k] && !keyName(uint8_t(k)).empty()) keyDown(m, uint8_t(k));
    if (before_.keys[k] && !after.keys[k] && !keyName(uint8_t(k)).empty()) keyUp(m, uint8_t(k));
  }

  const int32_t mx = after.dx - before_.dx, my = after.dy - before_.dy;
  if (mx != 0 || my != 0) {
    const std::string move = "mouse move " + std::to_string(mx) + " " + std::to_string(my);
    if (!early(move)) line(m, move);
  }
  const std::tuple<bool, bool, const char*> buttons[] = {{before_.left, after.left, "left"},
                                                         {before_.right, after.right, "right"}};
  for (int b = 0; b < 2; ++b) {
    auto [was, is, name] = buttons[b];
    if (was == is) continue;
    const std::string n = name;
    if (early(std::string("mouse ") + (is ? "down " : "up ") + n)) continue;
    // A click holds the button, lets go, and holds again before it settles.
    if (is) press(m, kButton + b, "mouse down " + n, "mouse click " + n, ScriptPlayer::kHoldUs, 2 * ScriptPlayer::kHoldUs);
    else release(m, kButton + b, "mouse up " + n, ScriptPlayer::kHoldUs);
  }

  // Each of the replay's settles ends at an idle poll later than the one it began at:
  // after a line its own, then the next line's. Boot has only the second.
  const uint64_t now = m.clock.now();
  if (!stepsDone_) {
    // The poll at which the replay's own steps end begins its settle.
    stepsDone_ = now >= lineUs_;
  } else if (!settled_ && idle && m.pendingCommands.empty()) {
    // The first idle poll ends the line's settle and begins the next one's.
    if (++idlesSeen_ == 2 || booting_) {
      settled_ = true;
      settledUs_ = now;
      booting_ = false;
    }
  }
  prevPollUs_ = m.clock.now();
}

void Recorder::finish(const machine::Machine& m) {
  if (!out_) return;
  flushDown();
  put(waitFor(m.clock.now()));
}

}  // namespace tx::host
