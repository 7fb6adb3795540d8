#pragma once
#include <cstdint>
#include <span>

namespace tx::machine {

class Machine;

// The picture the monitor shows, composed from the machine's state: the shown graphics
// page through the palette (4-bit components to 8-bit by x17), the text layer over it
// (fixed digital colours, reverse, blink, secret cells, the BIOS text cursor). Blink
// phases follow machine time at the 56.42 Hz frame rate.
// out: 640 x 400 pixels, row-major, 0x00RRGGBB.
void composeFrame(const Machine& m, uint64_t nowUs, std::span<uint32_t> out);

}  // namespace tx::machine
