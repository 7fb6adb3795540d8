#pragma once
#include <string>
#include <string_view>

#include "machine/charset/jis.h"

namespace tx::platform {

// The game's texts are written in the source as UTF-8; the machine shows Shift-JIS.
// sj() converts a text once, where it is made (box-drawing characters become the
// machine's row 2Ch, 86A2h onward; anything with no Shift-JIS form becomes "?").
std::string sj(std::string_view utf8);
// Shift-JIS bytes as UTF-8, for logs, dumps and tests.
std::string toUtf8(std::string_view sjis);

// Code arithmetic of the text memory's layout: Shift-JIS <-> JIS X 0208, and whether a
// character word takes a single cell.
using machine::isSingleCellWord;
using machine::jisToSjis;
using machine::sjisToJis;

}  // namespace tx::platform
