#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tx::machine {

class Machine;
namespace video {
struct TextPhase;
}

// The picture the monitor shows, composed from the machine's state: the shown graphics
// page through the palette (4-bit components to 8-bit by x17), the text layer over it
// (fixed digital colours, reverse, blink, secret cells, the BIOS text cursor). Blink
// phases follow machine time at the 56.42 Hz frame rate.
// out: 640 x 400 pixels, row-major, 0x00RRGGBB.
void composeFrame(const Machine& m, uint64_t nowUs, std::span<uint32_t> out);

// Screen lines first .. first + count - 1.
struct LineBand {
  int first = 0;
  int count = 0;
  bool operator==(const LineBand&) const = default;
};

// One composed frame kept current: each update composes again only the lines whose
// picture can have changed since the last one (the shown page's bytes of that line, the
// characters and attributes of its text row, blink and cursor phases on the rows that
// show them; the palette or a display switch, every line). Planes and text VRAM are
// compared against a copy only when their write counts moved, so a screen that nothing
// wrote to costs next to nothing.
class FrameComposer {
 public:
  FrameComposer();

  // Brings the frame to the picture at nowUs; gives the bands of lines that changed,
  // top to bottom (none when the picture is the same).
  const std::vector<LineBand>& update(const Machine& m, uint64_t nowUs);
  // The next update composes every line.
  void invalidate() { valid_ = false; }
  std::span<const uint32_t> frame() const { return frame_; }

 private:
  void findChanges(const Machine& m, const video::TextPhase& phase);
  void keep(const Machine& m);

  std::vector<uint32_t> frame_;
  std::vector<LineBand> bands_;
  std::array<bool, 400> dirty_{};
  bool valid_ = false;
  // What the frame was composed from.
  std::vector<uint8_t> planes_;  // 4 planes of the shown page
  std::vector<uint8_t> text_;    // characters, then attributes
  std::array<uint16_t, 16> palette_{};
  bool graphicsOn_ = false, textOn_ = false;
  uint64_t planeWrites_ = 0, textWrites_ = 0;  // the write counts last looked at
  int shownPage_ = 0;
  bool blinkHidden_ = false;
  int cursorCell_ = -1;
  uint8_t cursorFirst_ = 0, cursorLast_ = 0;
};

// For tests: whether composing may use the host's vector instructions (when it has
// them); the picture is the same either way.
void allowVectorCompose(bool allow);

}  // namespace tx::machine
