// The cost of composing one 640x400 frame: every text cell in use (one- and two-cell
// characters, colours, reverse and blinking cells) over a busy graphics page.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/machine.h"
#include "machine/video-out.h"

namespace {

using tx::machine::Machine;

void fillScreen(Machine& m) {
  for (int p = 0; p < 4; ++p) {
    uint8_t* plane = m.display.plane(m.display.shownPage, p);
    for (int i = 0; i < tx::machine::Display::kPlaneBytes; ++i) plane[i] = uint8_t(i * (p + 3) ^ (i >> 7));
  }
  for (int i = 0; i < 16; ++i) m.display.palette[size_t(i)] = uint16_t(i * 0x111);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      uint8_t attr = uint8_t(0x21 | ((r + c) % 7 + 1) << 5 | (c % 9 == 0 ? 0x04 : 0) | (c % 13 == 0 ? 0x02 : 0));
      if (r % 2 == 1 && c + 1 < 80) {
        // "あ" as a two-cell character.
        m.text.setCell(r, c, 0x2204, attr);
        m.text.setCell(r, c + 1, 0xA284, attr);
        ++c;
      } else {
        m.text.setCell(r, c, uint16_t('!' + (r * 80 + c) % 94), attr);
      }
    }
  }
  m.display.cursor.shown = true;
}

void BM_ComposeFrame(benchmark::State& state) {
  tx::machine::MachineConfig config;
  config.mouse = tx::machine::MouseKind::None;
  Machine m(config);
  fillScreen(m);
  std::vector<uint32_t> frame(640 * 400);
  uint64_t now = 0;
  for (auto _ : state) {
    tx::machine::composeFrame(m, now, frame);
    benchmark::DoNotOptimize(frame.data());
    now += 17'724;  // one frame of the 56.42 Hz display
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
