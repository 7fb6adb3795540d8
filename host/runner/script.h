#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared/key-names.h"
#include "host/shared/options.h"

namespace tx::host {

// One character of a `type` line: a key of the matrix (ASCII), or the Shift-JIS bytes
// an input method hands over (one byte for half-width kana, two for full-width).
struct TypedChar {
  std::optional<KeyStroke> key;
  std::string sjis;
  bool operator==(const TypedChar&) const = default;
};

enum class MouseButton { Left, Right };
enum class ButtonAction { Down, Up, Click };

// One command of a script, with the line it came from (1-based) and its text.
struct ScriptLine {
  enum class Kind { Key, Down, Up, Type, Wait, MouseMove, MouseButton, Expect, Screenshot, TextDump };
  Kind kind = Kind::Wait;
  int lineNo = 0;
  std::string source;

  std::vector<KeyStroke> keys;  // Key: each in turn; Down/Up: the one key
  std::vector<TypedChar> chars;  // Type
  uint64_t waitMs = 0;           // Wait
  int32_t dx = 0, dy = 0;        // MouseMove
  MouseButton button = MouseButton::Left;
  ButtonAction action = ButtonAction::Click;
  int row = 0, col = 0;  // Expect, 1-based
  std::string text;      // Expect: UTF-8
  std::string file;      // Screenshot, TextDump
  // `at MS LINE`: the line's input goes in at this machine time (µs since power-on),
  // neither held nor waiting for the program to be idle before or after it.
  std::optional<uint64_t> atUs;
};

struct ScriptError {
  int lineNo = 0;
  std::string message;
  std::string source;
};

struct ParsedScript {
  std::vector<ScriptLine> lines;
  // Set-up lines, before any other: "clock YYYY-MM-DD HH:MM:SS", "run CMD;CMD" and
  // "language ja|en" boot the machine as --clock, --run and --language would (those
  // options win over them). A script that expects the English screens says so itself,
  // so it plays the same however it is started.
  std::optional<std::tm> clock;
  std::optional<std::vector<std::string>> commands;
  std::optional<Language> language;
  std::optional<ScriptError> error;
};

// Parses a whole script (UTF-8; LF or CR LF). The first bad line stops the parse.
ParsedScript parseScript(std::string_view text);

}  // namespace tx::host
