#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/dos/dos.h"
#include "msdos/names.h"

namespace tx::machine::dosname {

// A file name as DOS takes it: an optional "X:" then an 8.3 name of the current
// directory. drive is -1 without a prefix.
struct Parsed {
  int drive = -1;
  std::string name;  // "NAME.EXT" or "NAME", upper case
};

// Why a name was refused, so each service can answer with the error DOS would give.
enum class Refusal { None, Path, Device, Name };

struct ParseResult {
  Parsed parsed;
  Refusal refusal = Refusal::None;
  bool ok() const { return refusal == Refusal::None; }
};

// wildcards: whether * and ? may stand in the name and extension (a search pattern).
ParseResult parse(std::string_view text, bool wildcards);

// The 11-byte directory form "NAME    EXT" of a name or pattern ('*' becomes '?' up to
// the end of its part).
std::string pack(const std::string& name);
// Whether a packed name matches a packed pattern ('?' matches any byte, blanks too).
bool matches(const std::string& packedPattern, const std::string& packedName);

using msdos::upper;

}  // namespace tx::machine::dosname
