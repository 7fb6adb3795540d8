#pragma once
#include <string>
#include <string_view>

namespace tx::msdos {

// The names MS-DOS gives its devices; a file can never bear one, whatever its extension.
bool isDeviceName(std::string_view base);

// ASCII letters in upper case; the bytes of a two-byte character as they are.
std::string upper(std::string_view s);

// Why a name was refused: its bytes (Name) or a device's name (Device).
enum class NameRefusal { None, Name, Device };

struct NameCheck {
  NameRefusal refusal = NameRefusal::None;
  std::string name;  // upper case, "NAME.EXT" or "NAME", when refusal is None
  bool ok() const { return refusal == NameRefusal::None; }
};

// An 8.3 name with neither drive nor path: a base of 1 to 8 bytes, then optionally a dot
// and up to 3 more. Each byte is a letter, digit or one of !#$%&'()-@^_`{}~, a
// single-byte character from 81h (not A0h or FDh-FFh), or one half of a Shift-JIS pair
// wholly inside its part; with `wildcards` (a search pattern) * and ? too.
NameCheck checkName(std::string_view text, bool wildcards);

}  // namespace tx::msdos
