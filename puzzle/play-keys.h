#pragma once
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace tx::game {

// Keys as the key reading gives them: one character, or byte 0 and the extended code.
inline const platform::Bytes kKeyUp{'\0', char(72)};
inline const platform::Bytes kKeyDown{'\0', char(80)};
inline const platform::Bytes kKeyLeft{'\0', char(75)};
inline const platform::Bytes kKeyRight{'\0', char(77)};
inline const platform::Bytes kKeyHelp{'\0', char(79)};
inline const platform::Bytes kKeyF10{'\0', char(68)};
inline const platform::Bytes kKeyReturn{"\r"};
inline const platform::Bytes kKeyEsc{"\x1b"};

inline bool IsHelpKey(const platform::Bytes& key) { return key == kKeyHelp || key == kKeyF10; }

// The selection and marching box colours run 1..15 and round again.
inline int16_t NextBoxColour(int16_t colour) { return colour >= 15 ? 1 : int16_t(colour + 1); }
// The marching box's phase runs 0..39 and round again.
inline int16_t NextColourPhase(int16_t phase) { return phase >= 39 ? 0 : int16_t(phase + 1); }

}  // namespace tx::game
