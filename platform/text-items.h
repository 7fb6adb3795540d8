#pragma once
// The item grammar of sequential text files, over the bytes of a whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tx::platform::items {

// A number item as written: "-" or a space, the digits, one space.
std::string numberItem(int64_t value);

enum class Status { Ok, PastEnd, Overflow };

// A text item: leading spaces skipped; runs to the next comma or line end (CR LF), which
// is consumed; an item opening with a double quote runs to the closing one, and the
// delimiter after it is consumed too.
Status readText(std::string_view data, size_t& pos, std::string& item);
// A number item: leading spaces and line ends skipped, an optional "-" and digits; it
// ends at a space, comma or line end. The delimiter is consumed, and after a space the
// spaces and one comma or line end that follow it, so that the file is at its end after
// the last item of its last line.
Status readNumber(std::string_view data, size_t& pos, int32_t& value);

}  // namespace tx::platform::items
