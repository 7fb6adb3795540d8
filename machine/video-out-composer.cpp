/*
 * Keeps a frame current by composing again only the lines whose inputs differ from a stored
 * snapshot, and reports those lines as bands. An update works out the text phase, lets findChanges
 * mark lines in dirty_, has composeLines draw them, and then lets keep copy their source bytes.
 * The snapshot must not move before the comparison, or a change would go unseen.
 */
#include <algorithm>
#include <cstring>

#include "machine/machine.h"
#include "machine/video-out-lines.h"
#include "machine/video-out.h"

namespace tx::machine {
namespace {

constexpr int kLines = Display::kHeight;
constexpr int kStride = Display::kStride;
constexpr int kPlaneBytes = Display::kPlaneBytes;
constexpr int kRowBytes = TextScreen::kCols * 2;                  // one text row of VRAM
constexpr int kTextBytes = TextScreen::kRows * kRowBytes;         // characters or attributes
// A segment becomes a linear address by a shift of 4: 1234h gives 12340h.
constexpr uint32_t kChars = uint32_t(Memory::kTextSeg) << 4;
constexpr uint32_t kAttrs = uint32_t(Memory::kAttrSeg) << 4;

// Steps 8 bytes at a time, so kStride must be a multiple of 8. The memcpy lets lines start at any
// alignment.
bool sameLine(const uint8_t* a, const uint8_t* b) {
  uint64_t diff = 0;
  for (int i = 0; i < kStride; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    diff |= x ^ y;
  }
  return diff == 0;
}

// Whether a text row holds a shown cell that blinks.
bool rowBlinks(const uint8_t* attrs, int row) {
  for (int col = 0; col < TextScreen::kCols; ++col)
    if ((attrs[(row * TextScreen::kCols + col) * 2] & 0x03) == 0x03) return true;
  return false;
}

}  // namespace

FrameComposer::FrameComposer()
    : frame_(size_t(Display::kWidth) * Display::kHeight, 0),
      planes_(size_t(4) * kPlaneBytes, 0),
      text_(size_t(2) * kTextBytes, 0) {}

// The returned reference is to bands_, which the next call clears and refills.
const std::vector<LineBand>& FrameComposer::update(const Machine& m, uint64_t nowUs) {
  bands_.clear();
  const video::TextPhase phase = video::textPhase(m.display, nowUs);
  findChanges(m, phase);
  if (std::any_of(dirty_.begin(), dirty_.end(), [](bool d) { return d; })) {
    video::composeLines(m, phase, dirty_.data(), frame_.data());
    keep(m);
  }
  // Stored even if a layer was off and its compare skipped: switching it on marks every line, so
  // no write is lost.
  planeWrites_ = m.display.planeWrites();
  textWrites_ = m.memory.textWrites();
  shownPage_ = m.display.shownPage;
  blinkHidden_ = phase.blinkHidden;
  cursorCell_ = phase.cursorCell;
  cursorFirst_ = phase.cursorFirst;
  cursorLast_ = phase.cursorLast;
  // Neighbouring dirty lines join into one band: 3, 4 and 9 give {3, 2} and {9, 1}.
  for (int y = 0; y < kLines; ++y) {
    if (!dirty_[size_t(y)]) continue;
    if (!bands_.empty() && bands_.back().first + bands_.back().count == y)
      ++bands_.back().count;
    else
      bands_.push_back({y, 1});
  }
  return bands_;
}

void FrameComposer::findChanges(const Machine& m, const video::TextPhase& ph) {
  const Display& d = m.display;
  // These reach every line, and without a valid snapshot there is nothing to compare with.
  if (!valid_ || d.palette != palette_ || d.graphicsOn != graphicsOn_ || d.textOn != textOn_) {
    dirty_.fill(true);
    return;
  }
  dirty_.fill(false);
  // Nothing wrote to the planes or to text VRAM: their compare can only find them equal.
  if (d.graphicsOn && (d.planeWrites() != planeWrites_ || d.shownPage != shownPage_)) {
    for (int p = 0; p < 4; ++p) {
      const uint8_t* now = d.plane(d.shownPage, p);
      const uint8_t* was = planes_.data() + size_t(p) * kPlaneBytes;
      // One compare of the whole plane spares the line loop when this plane is unchanged.
      if (std::memcmp(now, was, kPlaneBytes) == 0) continue;
      for (int y = 0; y < kLines; ++y)
        if (!dirty_[size_t(y)] && !sameLine(now + y * kStride, was + y * kStride)) dirty_[size_t(y)] = true;
    }
  }
  if (!d.textOn) return;
  const uint8_t* ram = m.memory.raw();
  auto markRow = [&](int row) {
    if (row >= 0 && row < TextScreen::kRows) std::fill_n(dirty_.begin() + row * 16, 16, true);
  };
  const uint8_t* chars = ram + kChars;
  const uint8_t* attrs = ram + kAttrs;
  if (m.memory.textWrites() != textWrites_ &&
      (std::memcmp(chars, text_.data(), kTextBytes) != 0 || std::memcmp(attrs, text_.data() + kTextBytes, kTextBytes) != 0)) {
    for (int row = 0; row < TextScreen::kRows; ++row) {
      size_t at = size_t(row) * kRowBytes;
      if (std::memcmp(chars + at, text_.data() + at, kRowBytes) != 0 ||
          std::memcmp(attrs + at, text_.data() + kTextBytes + at, kRowBytes) != 0)
        markRow(row);
    }
  }
  // When the blink phase flips, the VRAM bytes stay equal, so rows with blinking cells have to be
  // marked here.
  if (ph.blinkHidden != blinkHidden_)
    for (int row = 0; row < TextScreen::kRows; ++row)
      if (rowBlinks(attrs, row)) markRow(row);
  // The old row must lose the cursor and the new one gain it: a move from cell 79 to 80 marks rows
  // 0 and 1. A cell of -1 has no row.
  if (ph.cursorCell != cursorCell_ || ph.cursorFirst != cursorFirst_ || ph.cursorLast != cursorLast_) {
    if (cursorCell_ >= 0) markRow(cursorCell_ / TextScreen::kCols);
    if (ph.cursorCell >= 0) markRow(ph.cursorCell / TextScreen::kCols);
  }
}

void FrameComposer::keep(const Machine& m) {
  const Display& d = m.display;
  for (int p = 0; p < 4; ++p) {
    const uint8_t* now = d.plane(d.shownPage, p);
    uint8_t* was = planes_.data() + size_t(p) * kPlaneBytes;
    for (int y = 0; y < kLines; ++y)
      if (dirty_[size_t(y)]) std::memcpy(was + y * kStride, now + y * kStride, kStride);
  }
  const uint8_t* ram = m.memory.raw();
  for (int row = 0; row < TextScreen::kRows; ++row) {
    // A text change marks all 16 lines of its row, so the first line stands for the row.
    if (!dirty_[size_t(row) * 16]) continue;
    size_t at = size_t(row) * kRowBytes;
    std::memcpy(text_.data() + at, ram + kChars + at, kRowBytes);
    std::memcpy(text_.data() + kTextBytes + at, ram + kAttrs + at, kRowBytes);
  }
  palette_ = d.palette;
  graphicsOn_ = d.graphicsOn;
  textOn_ = d.textOn;
  valid_ = true;
}

}  // namespace tx::machine
