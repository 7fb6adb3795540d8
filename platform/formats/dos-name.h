#pragma once
#include <string>
#include <string_view>

namespace tx::game {

// A DOS 8.3 file name without drive or path: 1-8 characters, optionally a dot and 1-3
// more, none of them a control character, space or one of . " / \ [ ] : | < > + = ; , * ?
// (bytes from 80h, Shift-JIS, as DOS takes them), and not a device name (CON, AUX, NUL,
// ...), as DOS checks them; and no dot left at the end.
bool isValidDosName(std::string_view name);

// A valid base name (no extension) made from any text: upper case, characters a DOS
// name cannot hold dropped, cut to 8; `fallback` when nothing is left, a device name
// gets "_" added.
std::string dosBaseName(std::string_view text, std::string_view fallback = "PICTURE");

}  // namespace tx::game
