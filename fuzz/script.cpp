// The headless runner's script parser over any text.
#include <string>

#include "fuzz/fuzz-target.h"
#include "fuzz/input.h"
#include "host/runner/script.h"

namespace tx::fuzz {

void runScript(std::span<const uint8_t> input) {
  const std::string text = asText(input);
  // Starts at 1 because the text after the last newline is a line too: "a\nb" has one newline and
  // two lines, and empty text still has one.
  int lines = 1;
  for (char c : text) lines += c == '\n';
  const host::ParsedScript parsed = host::parseScript(text);
  int last = 0;
  for (const auto& line : parsed.lines) {
    // Strictly rising numbers from 1 mean that no source line yields two entries; gaps are
    // allowed.
    require(line.lineNo > last && line.lineNo <= lines, "parse: line numbers out of order or range");
    last = line.lineNo;
    if (line.kind == host::ScriptLine::Kind::Expect)
      require(line.row >= 1 && line.row <= 25 && line.col >= 1 && line.col <= 80, "parse: expect outside the screen");
  }
  if (parsed.error) {
    // Here last is the final parsed line, or 0 with none, so an error must lie beyond every line
    // that was kept.
    require(parsed.error->lineNo > last && parsed.error->lineNo <= lines, "parse: error line out of range");
    require(!parsed.error->message.empty(), "parse: error without a message");
  }
}

// Seeds are bare script text with no leading choice byte, since runScript parses the whole input.
std::vector<Bytes> seedsScript() {
  return {asBytes("# start a game\nkey RETURN\nwait 500\ntype ABC\n"),
          asBytes("down SHIFT\nkey F1 F2\nup SHIFT\r\nmouse move 10 -4\nmouse click left\n"),
          asBytes("expect 1 1 \"f1\"\nscreenshot out.png\ntextdump out.txt\n"),
          asBytes("at 300.25 mouse move 4 -2\nat 900 down RETURN\nat 940.001 up RETURN\nat 5 mouse down left\n"),
          asBytes("mouse down right\nmouse up right\nwait 1\nkey ESC\n"),
          asBytes("clock 1994-05-01 10:00:00\nlanguage en\nrun PTRDRV;TESSERIX\nwait 3000\n")};
}

}  // namespace tx::fuzz
