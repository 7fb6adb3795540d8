#include "host/frame-watch.h"

#include <cstring>

#include "machine/machine.h"

namespace tx::host {

namespace {

template <class T>
void append(std::vector<uint8_t>& v, const T& x) {
  const auto* p = reinterpret_cast<const uint8_t*>(&x);
  v.insert(v.end(), p, p + sizeof x);
}

// Whether anything on the screen blinks: the shown cursor, or a visible cell with the
// blink attribute.
bool blinks(const machine::Machine& m) {
  const machine::Display& d = m.display;
  if (!d.textOn) return false;
  if (d.cursor.shown && d.cursor.blink) return true;
  const uint8_t* attrs = m.memory.raw() + (uint32_t(machine::Memory::kAttrSeg) << 4);
  for (int cell = 0; cell < machine::TextScreen::kRows * machine::TextScreen::kCols; ++cell)
    if ((attrs[cell * 2] & 0x03) == 0x03) return true;
  return false;
}

}  // namespace

bool FrameWatch::changed(const machine::Machine& m, uint64_t nowUs) {
  using machine::Display;
  const Display& d = m.display;
  now_.clear();
  // Characters and attributes, below the memory switches at A3FE0h.
  const uint8_t* text = m.memory.raw() + 0xA0000;
  now_.insert(now_.end(), text, text + 0x3FE0);
  for (int p = 0; p < 4; ++p) {
    const uint8_t* plane = d.plane(d.shownPage, p);
    now_.insert(now_.end(), plane, plane + Display::kPlaneBytes);
  }
  append(now_, d.palette);
  uint8_t flags[4] = {uint8_t(d.shownPage), d.graphicsOn, d.textOn, d.colour16};
  append(now_, flags);
  uint8_t cursor[5] = {uint8_t(d.cursor.offset), uint8_t(d.cursor.offset >> 8), d.cursor.shown, d.cursor.blink,
                       uint8_t(d.cursor.firstLine << 4 | (d.cursor.lastLine & 15))};
  append(now_, cursor);
  // Blinking cells and the cursor change every 24 frames of the 56.42 Hz display (the
  // frame count as the composer reckons it); a screen with nothing blinking on it does
  // not change with time, so an idle prompt is not redrawn at all.
  if (blinks(m)) {
    uint64_t blinkPhase = nowUs * 5642 / 100'000'000 / 24;
    append(now_, blinkPhase);
  }
  bool differs = now_.size() != last_.size() || std::memcmp(now_.data(), last_.data(), now_.size()) != 0;
  if (differs) last_.swap(now_);
  return differs;
}

}  // namespace tx::host
