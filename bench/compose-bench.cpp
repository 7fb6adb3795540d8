// The cost of composing frames, against the floor of copying 1 MiB (a frame is 1,000 KiB
// of pixels): a full frame with every text cell in use (one- and two-cell characters,
// colours, reverse and blinking cells) over a busy graphics page; a frame in which
// nothing changed; one in which the cursor blinked and one text row was written.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "machine/video-out.h"

namespace {

using tx::machine::Machine;

constexpr uint64_t kFrameUs = 17'724;  // one frame of the 56.42 Hz display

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

void BM_Memcpy1MiB(benchmark::State& state) {
  std::vector<uint8_t> from(1 << 20, 0x5A), to(1 << 20);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy1MiB)->Unit(benchmark::kMicrosecond);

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
    now += kFrameUs;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);

// Nothing blinks (the cursor steady, no blinking cells), so time alone changes nothing.
void BM_ComposeUnchanged(benchmark::State& state) {
  tx::machine::MachineConfig config;
  config.mouse = tx::machine::MouseKind::None;
  Machine m(config);
  fillScreen(m);
  m.display.cursor.blink = false;
  for (int cell = 0; cell < 2000; ++cell) {
    uint32_t at = (uint32_t(tx::machine::Memory::kAttrSeg) << 4) + uint32_t(cell) * 2;
    m.memory.write8(at, uint8_t(m.memory.read8(at) & ~0x02));
  }
  tx::machine::FrameComposer composer;
  composer.update(m, 0);
  uint64_t now = 0;
  size_t bands = 0;
  for (auto _ : state) {
    now += kFrameUs;
    bands += composer.update(m, now).size();
  }
  if (bands) state.SkipWithError("an unchanged screen was composed again");
}
BENCHMARK(BM_ComposeUnchanged)->Unit(benchmark::kMicrosecond);

// Each step: the cursor moves one cell on row 10 and row 20 gets a new character.
void BM_ComposeFewRows(benchmark::State& state) {
  tx::machine::MachineConfig config;
  config.mouse = tx::machine::MouseKind::None;
  Machine m(config);
  fillScreen(m);
  m.display.cursor.blink = false;
  tx::machine::FrameComposer composer;
  composer.update(m, 0);
  uint64_t now = 0;
  int step = 0, lines = 0;
  for (auto _ : state) {
    ++step;
    m.display.cursor.offset = uint16_t(2 * (10 * 80 + step % 80));
    m.text.setCell(20, step % 80, uint16_t('A' + step % 26), 0xE1);
    now += kFrameUs;
    for (const auto& b : composer.update(m, now)) lines += b.count;
  }
  state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComposeFewRows)->Unit(benchmark::kMicrosecond);

}  // namespace
