#pragma once
#include <cstdint>

namespace tx::machine::cost {

// Machine time charged for each service, in microseconds: the one table that sets the
// pace of every program loop. Tuned so a game's MOVE-mode pass takes about 15 ms, as on
// the original machine.
inline constexpr uint64_t kKeyPoll = 12000;      // a keyboard read that finds nothing waiting
inline constexpr uint64_t kKeyRead = 500;        // a keyboard read that takes a key
inline constexpr uint64_t kSoftInterrupt = 300;  // any INT from a program, on top of its service
inline constexpr uint64_t kPortAccess = 2;
inline constexpr uint64_t kGfxCall = 100;        // one graphics primitive, plus per-pixel below
inline constexpr uint64_t kGfxPer1000Pixels = 40;
inline constexpr uint64_t kTextCall = 150;       // one text output call
inline constexpr uint64_t kTextPerChar = 20;
inline constexpr uint64_t kFileCall = 1500;      // open, close, seek, find, delete
inline constexpr uint64_t kFilePerKilobyte = 400;
inline constexpr uint64_t kMemoryAccess = 1;     // one peek or poke
inline constexpr uint64_t kStatement = 5;        // any other service of the runtime

}  // namespace tx::machine::cost
