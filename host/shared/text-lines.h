#pragma once
#include <string_view>
#include <vector>

namespace tx::host {

// The lines of a text file written by hand on the host (a script, the config file), each
// without its LF or CR LF; a last line without one counts, and an end at the very end
// starts no line after it.
std::vector<std::string_view> textLines(std::string_view text);

}  // namespace tx::host
