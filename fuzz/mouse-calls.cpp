// Sequences of INT 33h calls with any registers against a resident driver while the
// mouse moves and its buttons change. After every call: the position lies inside the
// ranges, the show/hide count never rises above 0, the graphics planes are untouched
// outside the cursor's image (everywhere, when the cursor is not drawn), and no byte of
// memory outside the driver's own block, the vectors, the BIOS data, the stack and the
// text cells has changed.
// The restore variant hands function 17h buffers made from the input: a state saved
// just before with bytes changed, or bytes of the input alone. A restored state may
// name any text segments, so there only the ranges and the count are checked, with the
// sanitizers watching the host.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/driver-rig.h"
#include "fuzz/fuzz-target.h"
#include "fuzz/game-rig.h"
#include "fuzz/input.h"

namespace tx::fuzz {

namespace {

namespace L = driver::layout;

// Scratch memory a caller hands to the driver: masks for 09h/12h, the state buffer.
constexpr uint16_t kMaskSeg = 0x3000, kStateSeg = 0x3100;
// Where the cursor-image block starts in a saved state: after the movement block.
constexpr uint8_t kMoveSizeInBuffer = uint8_t(L::kMoveSize);

uint8_t patternByte(int page, int plane, size_t i) { return uint8_t((i * 7 + size_t(plane) * 31 + size_t(page) * 101) ^ (i >> 5)); }

bool inBlock(uint32_t a, uint32_t from, uint32_t bytes) { return a >= from && a < from + bytes; }

class CallRun {
 public:
  CallRun(std::span<const uint8_t> input, bool anyRestore)
      : rig_(machine::MouseKind::Bus), in_(input), anyRestore_(anyRestore) {
    for (int page = 0; page < 2; ++page)
      for (int plane = 0; plane < 4; ++plane) {
        uint8_t* p = rig_.m.display.plane(page, plane);
        auto& want = pattern_[size_t(page * 4 + plane)];
        want.resize(32000);
        for (size_t i = 0; i < 32000; ++i) p[i] = want[i] = patternByte(page, plane, i);
      }
    handler_ = rig_.m.cpu.bind([this](machine::Machine&) { ++handlerCalls_; }, "fuzz user handler");
  }

  void run() {
    rig_.call(0);
    for (int step = 0; !in_.empty() && step < 256; ++step) {
      const std::string what = oneCall();
      moveMouse();
      check(what + " at step " + std::to_string(step));
    }
  }

 private:
  // The function numbers worth calling: every service, a few unknown ones, AH not 0.
  uint16_t pickFunction() {
    static constexpr uint16_t kFunctions[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                              0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                                              0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20,
                                              0x21, 0x4D, 0x6D, 0xFE, 0xFF, 0x22, 0x30, 0x0100};
    const uint8_t k = in_.u8();
    if (k >= 250) return in_.u16();  // any AX at all
    return kFunctions[k % std::size(kFunctions)];
  }

  std::string oneCall() {
    uint16_t ax = pickFunction();
    uint16_t bx = in_.u16(), cx = in_.u16(), dx = in_.u16(), si = in_.u16(), di = in_.u16(), es = in_.u16();
    const uint8_t fn = uint8_t(ax), ah = uint8_t(ax >> 8);
    if (ah == 0) {
      switch (fn) {
        case 0x09: case 0x12: {
          // Masks at a caller's buffer, their words from the input.
          for (uint16_t i = 0; i < 256; ++i) rig_.m.memory.write16(kMaskSeg, uint16_t(i * 2), in_.u16());
          es = kMaskSeg;
          dx = uint16_t(dx & 0x00FF);
          break;
        }
        case 0x0A:
          // The caller names the text VRAM's segments; a program gives the real ones.
          if ((bx & 0xFF) == 0x13) {
            cx = 0xA000;
            dx = 0xA200;
          }
          break;
        case 0x0C: case 0x14: case 0x18:
          if (dx & 1) {
            es = handler_.seg;
            dx = handler_.off;
          } else {
            es = 0;
            dx = 0;
          }
          break;
        case 0x16:
          es = kStateSeg;
          dx = 0;
          saved_ = true;
          break;
        case 0x17:
          if (anyRestore_) {
            fillStateBuffer();
          } else if (!saved_) {
            return "skipped restore";  // only a state saved before may be given back
          }
          es = kStateSeg;
          dx = 0;
          break;
        default:
          break;
      }
    }
    rig_.call(ax, bx, cx, dx, si, di, es);
    char text[96];
    std::snprintf(text, sizeof text, "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X", ax, bx, cx, dx, si, di);
    return text;
  }

  void fillStateBuffer() {
    const uint8_t how = in_.u8();
    if (how & 1) {
      rig_.call(0x16, 0, 0, 0, 0, 0, kStateSeg);
      for (int n = how >> 4; n >= 0; --n) rig_.m.memory.write8(kStateSeg, uint16_t(in_.u16() % L::kStateSize), in_.u8());
    } else {
      for (uint16_t i = 0; i < L::kStateSize; ++i) rig_.m.memory.write8(kStateSeg, i, in_.u8());
    }
  }

  void moveMouse() {
    const uint8_t k = in_.u8();
    rig_.m.mouseFeed.move(int8_t(in_.u8()) / (k & 1 ? 1 : 8), int8_t(in_.u8()) / (k & 2 ? 1 : 8));
    rig_.m.mouseFeed.left = k & 4;
    rig_.m.mouseFeed.right = k & 8;
    rig_.wait(1 + (k >> 4));
  }

  void check(const std::string& after) {
    driver::Driver d = rig_.drv();
    const int16_t x = d.get(L::posX), y = d.get(L::posY);
    require(x >= d.get(L::minX) && x <= d.get(L::maxX), "x " + std::to_string(x) + " outside its range after " + after);
    require(y >= d.get(L::minY) && y <= d.get(L::maxY), "y " + std::to_string(y) + " outside its range after " + after);
    require(d.get(L::cursorLevel) <= 0, "cursorLevel above 0 after " + after);
    if (anyRestore_) return;
    checkPlanes(d, after);
    checkMemory(after);
  }

  void checkPlanes(driver::Driver& d, const std::string& after) {
    const bool drawn = d.get(L::cursorDrawn) == 0xFF && d.get(L::cursorMode) == 0;
    int left = 0, right = -1, top = 0, bottom = -1;
    if (drawn) {
      left = d.get(L::drawnLeft) >> 3;
      right = left + d.get(L::rowBytes) - 1;
      top = d.get(L::drawnTop);
      bottom = top + d.get(L::imageRows) - 1;
    }
    const int access = rig_.m.display.accessPage;
    for (int page = 0; page < 2; ++page)
      for (int plane = 0; plane < 4; ++plane) {
        const uint8_t* p = rig_.m.display.plane(page, plane);
        const auto& want = pattern_[size_t(page * 4 + plane)];
        if (std::memcmp(p, want.data(), want.size()) == 0) continue;
        for (size_t i = 0; i < 32000; ++i) {
          if (p[i] == want[i]) continue;
          const int row = int(i / 80), col = int(i % 80);
          const bool inImage = page == access && plane < 3 && row >= top && row <= bottom && col >= left && col <= right;
          require(inImage, "plane " + std::to_string(plane) + " of page " + std::to_string(page) + " changed at row " +
                               std::to_string(row) + " byte " + std::to_string(col) +
                               (drawn ? " outside the cursor's image" : " with no cursor drawn") + " after " + after);
        }
      }
  }

  void checkMemory(const std::string& after) {
    const uint8_t* now = rig_.m.memory.raw();
    if (last_.empty()) {
      last_.assign(now, now + machine::Memory::kSize);
      return;
    }
    const uint32_t block = uint32_t(rig_.seg) << 4;
    const int64_t a = firstForeignChange(last_, now, [](uint32_t a, const void* c) {
      const uint32_t block = *static_cast<const uint32_t*>(c);
      return a < 0x1000                                        // vectors, BIOS data, stack
             || inBlock(a, block - 16, L::kResidentBytes + 16)  // the driver's block and its MCB
             || inBlock(a, uint32_t(kMaskSeg) << 4, 0x2000)     // the caller's buffers
             || inBlock(a, 0xA0000, 4000) || inBlock(a, 0xA2000, 4000);  // text cells
    }, &block);
    require(a < 0, "memory at " + std::to_string(a) + " changed after " + after);
    std::memcpy(last_.data(), now, machine::Memory::kSize);
  }

  DriverRig rig_;
  Input in_;
  machine::FarPtr handler_{};
  int handlerCalls_ = 0;
  bool saved_ = false;
  bool anyRestore_ = false;
  std::vector<uint8_t> last_;
  std::array<std::vector<uint8_t>, 8> pattern_;
};

}  // namespace

void runMouseCalls(std::span<const uint8_t> input) { CallRun(input, false).run(); }
void runMouseRestore(std::span<const uint8_t> input) { CallRun(input, true).run(); }

std::vector<Bytes> seedsMouseCalls() {
  // Each step: function index, BX CX DX SI DI ES, then the mouse's motion byte and counts.
  auto step = [](Bytes& s, uint8_t index, uint16_t bx, uint16_t cx, uint16_t dx, uint8_t motion, int8_t mx, int8_t my) {
    for (uint8_t b : {index, uint8_t(bx), uint8_t(bx >> 8), uint8_t(cx), uint8_t(cx >> 8), uint8_t(dx), uint8_t(dx >> 8),
                      uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), motion, uint8_t(mx), uint8_t(my)})
      s.push_back(b);
  };
  Bytes game;  // what the game's mouse module does
  step(game, 0x07, 0, 32, 391, 0x13, 20, 5);
  step(game, 0x08, 0, 28, 387, 0x13, -30, 40);
  step(game, 0x01, 0, 0, 0, 0x23, 100, 0);
  step(game, 0x03, 0, 0, 0, 0x17, -50, -50);
  step(game, 0x04, 0, 100, 100, 0x03, 1, 1);
  step(game, 0x02, 0, 0, 0, 0x00, 9, 9);
  Bytes shapes;
  step(shapes, 0x01, 0, 0, 0, 0x03, 5, 5);
  step(shapes, 0x12, 0x0403, 0x1000, 0, 0x03, 8, 0);
  step(shapes, 0x0A, 0x0000, 0x77FF, 0x7700, 0x03, 0, 8);
  step(shapes, 37, 0x0001, 0, 0, 0x03, -8, 0);
  step(shapes, 0x10, 0, 300, 180, 0x03, 10, 10);
  step(shapes, 0x16, 0, 0, 0, 0x00, 0, 0);
  step(shapes, 0x17, 0, 0, 0, 0x00, 0, 0);
  return {game, shapes};
}

std::vector<Bytes> seedsMouseRestore() {
  // A step: function index (23 is 17h), twelve bytes of registers, for 17h the buffer's
  // choice, then the mouse's motion byte and counts (F3h: 16 ms, counts as given).
  auto step = [](Bytes& s, uint8_t index, std::initializer_list<uint8_t> buffer, int8_t mx) {
    s.push_back(index);
    s.insert(s.end(), 12, 0);
    s.insert(s.end(), buffer);
    for (uint8_t b : {uint8_t(0xF3), uint8_t(mx), uint8_t(0)}) s.push_back(b);
  };
  // A saved state with one byte changed (choice 01h: one change, offset word, value):
  // the horizontal ratio 0, which every sample divides by.
  Bytes ratio;
  step(ratio, 23, {0x01, 44, 0, 0}, 3);
  for (int i = 0; i < 4; ++i) step(ratio, 3, {}, 3);
  // A shown cursor whose row width becomes 200 bytes, moved by 3 pixels a sample so that
  // its masks are shifted.
  Bytes width;
  step(width, 1, {}, 3);
  step(width, 23, {0x01, kMoveSizeInBuffer + 1, 0, 200}, 3);
  for (int i = 0; i < 4; ++i) step(width, 3, {}, 3);
  // 499 bytes of the input alone (choice 00h).
  Bytes raw;
  step(raw, 1, {}, 3);
  raw.push_back(23);
  raw.insert(raw.end(), 12, 0);
  raw.push_back(0);
  for (int i = 0; i < L::kStateSize; ++i) raw.push_back(uint8_t(i * 37));
  for (uint8_t b : {uint8_t(0x13), uint8_t(0xD8), uint8_t(40)}) raw.push_back(b);
  return {ratio, width, raw};
}

}  // namespace tx::fuzz
