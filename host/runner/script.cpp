/*
 * Turns script text into a ParsedScript, stopping at the first line that does not parse.
 * parseScript handles blank lines, # comments and the set-up lines itself and gives the rest to
 * parseLine, which checks the command and its arguments. An at line goes through parseAt, which
 * calls parseLine again for the line it carries. Errors travel back as text in a LineResult, and
 * parseScript adds the line number and the source. Nothing is played here, but unknown key names,
 * untypable characters and positions off the screen are already refused.
 */
#include "host/runner/script.h"

#include <charconv>
#include <cstdint>

#include "host/shared/options.h"
#include "host/shared/text-lines.h"
#include "machine/charset/charset.h"

namespace tx::host {

namespace {

// The views point into s, so they are valid only as long as its text is. Runs of blanks give no
// empty words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

template <class T>
bool number(std::string_view s, T& out) {
  // from_chars does not take a leading plus, so +5 loses its sign here.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text has to be used up: 12x parses as 12 but stops at x and is refused.
  return ec == std::errc() && p == s.data() + s.size();
}

// Length of the UTF-8 sequence starting at s[0], or 0 when it is malformed.
size_t utf8Length(std::string_view s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  // The leading bits of the first byte give the length: E3h is 1110 0011 in binary, so three
  // bytes.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return n;
}

// The text after the command's fixed words: everything after the single space that
// follows the last of them.
std::optional<std::string_view> restAfterWords(std::string_view line, int count) {
  size_t i = 0;
  for (int w = 0; w < count; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return std::nullopt;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  if (i >= line.size()) return std::nullopt;
  // Only one separator is skipped, so further blanks belong to the text: type followed by two
  // spaces and A types a space and A.
  return line.substr(i + 1);
}

// Holds either a line or an error: an absent line means failure, and error then says why.
struct LineResult {
  std::optional<ScriptLine> line;
  std::string error;
};

LineResult bad(std::string msg) { return {std::nullopt, std::move(msg)}; }

// Milliseconds with up to three decimals, as microseconds.
bool milliseconds(std::string_view s, uint64_t& us) {
  const size_t dot = s.find('.');
  uint64_t ms = 0, frac = 0;
  // The bound leaves room for the multiplication by 1000 and the fraction below, so the sum cannot
  // wrap.
  if (!number(s.substr(0, dot), ms) || ms > UINT64_MAX / 2000) return false;
  if (dot != std::string_view::npos) {
    const std::string_view f = s.substr(dot + 1);
    if (f.empty() || f.size() > 3 || f[0] == '+' || !number(f, frac)) return false;
    // Missing digits count as zeros: 1.5 reads 5, grows to 500 and gives 1500 µs, while 1.05 gives
    // 1050.
    for (size_t i = f.size(); i < 3; ++i) frac *= 10;
  }
  us = ms * 1000 + frac;
  return true;
}

LineResult parseLine(std::string_view text);

LineResult parseAt(std::string_view text) {
  const char* usage = "at needs MS (machine time since power-on) and a down, up or mouse line";
  auto w = words(text);
  uint64_t us = 0;
  auto rest = restAfterWords(text, 2);
  if (w.size() < 3 || !milliseconds(w[1], us) || !rest) return bad(usage);
  const size_t first = rest->find_first_not_of(" \t");
  if (first == std::string_view::npos) return bad(usage);
  LineResult r = parseLine(rest->substr(first));
  if (!r.line) return r;
  using K = ScriptLine::Kind;
  const K k = r.line->kind;
  // Only input that is a single instant change fits a set moment. A click needs a hold between its
  // halves, and a nested at is caught by its atUs being set.
  if (r.line->atUs || !(k == K::Down || k == K::Up || k == K::MouseMove ||
        (k == K::MouseButton && r.line->action != ButtonAction::Click)))
    return bad(usage);
  r.line->atUs = us;
  return r;
}

// text must hold at least one word, because w[0] is read at once; both callers strip leading
// blanks and pass on only text that has one.
LineResult parseLine(std::string_view text) {
  auto w = words(text);
  ScriptLine l;
  const std::string_view cmd = w[0];
  using K = ScriptLine::Kind;

  if (cmd == "at") {
    return parseAt(text);
  } else if (cmd == "key") {
    if (w.size() < 2) return bad("key needs at least one key name");
    l.kind = K::Key;
    for (size_t i = 1; i < w.size(); ++i) {
      auto k = keyByName(w[i]);
      if (!k) return bad("unknown key name \"" + std::string(w[i]) + "\"");
      l.keys.push_back(*k);
    }
  } else if (cmd == "down" || cmd == "up") {
    if (w.size() != 2) return bad(std::string(cmd) + " needs one key name");
    auto k = keyByName(w[1]);
    if (!k) return bad("unknown key name \"" + std::string(w[1]) + "\"");
    l.kind = cmd == "down" ? K::Down : K::Up;
    // Only the scan code is kept; a shift that belongs to the name is not sent with it.
    l.keys.push_back({k->scan, false});
  } else if (cmd == "type") {
    auto rest = restAfterWords(text, 1);
    if (!rest || rest->empty()) return bad("type needs text");
    l.kind = K::Type;
    std::string_view s = *rest;
    while (!s.empty()) {
      size_t n = utf8Length(s);
      if (n == 0) return bad("type: the text is not valid UTF-8");
      std::string_view ch = s.substr(0, n);
      s.remove_prefix(n);
      TypedChar tc;
      if (n == 1) {
        tc.key = keyForChar(ch[0]);
        if (!tc.key) return bad("type: no key types character code " + std::to_string(int(uint8_t(ch[0]))));
      } else {
        bool ok = true;
        tc.sjis = machine::utf8ToSjis(ch, &ok);
        if (!ok || tc.sjis.empty() || tc.sjis.size() > 2)
          return bad("type: \"" + std::string(ch) + "\" has no Shift-JIS form");
      }
      l.chars.push_back(std::move(tc));
    }
  } else if (cmd == "wait") {
    // waitMs is an integer, so wait 1.5 is refused, unlike the time of an at line.
    if (w.size() != 2 || !number(w[1], l.waitMs)) return bad("wait needs milliseconds");
    l.kind = K::Wait;
  } else if (cmd == "mouse") {
    if (w.size() >= 2 && w[1] == "move") {
      if (w.size() != 4 || !number(w[2], l.dx) || !number(w[3], l.dy))
        return bad("mouse move needs DX DY counts");
      l.kind = K::MouseMove;
    } else if (w.size() == 3 && (w[1] == "down" || w[1] == "up" || w[1] == "click")) {
      l.kind = K::MouseButton;
      l.action = w[1] == "down" ? ButtonAction::Down : w[1] == "up" ? ButtonAction::Up : ButtonAction::Click;
      if (w[2] == "left") l.button = MouseButton::Left;
      else if (w[2] == "right") l.button = MouseButton::Right;
      else return bad("mouse " + std::string(w[1]) + " needs left or right");
    } else {
      return bad("mouse needs move DX DY, or down|up|click left|right");
    }
  } else if (cmd == "expect") {
    auto rest = restAfterWords(text, 3);
    if (w.size() < 4 || !rest || rest->empty()) return bad("expect needs ROW COL TEXT");
    if (!number(w[1], l.row) || l.row < 1 || l.row > 25) return bad("expect: ROW is 1 to 25");
    if (!number(w[2], l.col) || l.col < 1 || l.col > 80) return bad("expect: COL is 1 to 80");
    // The loop only checks the encoding; the text is stored as it stands, blanks included, because
    // textAt compares it byte for byte.
    for (size_t i = 0; i < rest->size();) {
      size_t n = utf8Length(rest->substr(i));
      if (n == 0) return bad("expect: the text is not valid UTF-8");
      i += n;
    }
    l.kind = K::Expect;
    l.text = std::string(*rest);
  } else if (cmd == "screenshot" || cmd == "textdump") {
    auto rest = restAfterWords(text, 1);
    if (!rest || rest->empty()) return bad(std::string(cmd) + " needs a file name");
    l.kind = cmd == "screenshot" ? K::Screenshot : K::TextDump;
    l.file = std::string(*rest);
  } else {
    return bad("unknown command \"" + std::string(cmd) + "\"");
  }
  return {std::move(l), {}};
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
  ParsedScript out;
  int lineNo = 0;
  for (const std::string_view line : textLines(text)) {
    // Counted before the skip, so blank and comment lines keep the numbers in step with the script
    // text.
    ++lineNo;
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    // Leading blanks do not count as the separator of a text argument.
    std::string_view body = line.substr(first);
    // Drops the lines parsed so far, so a failed script cannot be played in part; the set-up
    // values already read stay in out.
    auto fail = [&](std::string why) {
      out.error = ScriptError{lineNo, std::move(why), std::string(line)};
      out.lines.clear();
      return out;
    };
    const std::string_view cmd = body.substr(0, body.find_first_of(" \t"));
    if (cmd == "clock" || cmd == "run" || cmd == "language") {
      // Set-up lines are not added to out.lines, so several of them can follow each other in any
      // order.
      if (!out.lines.empty()) return fail(std::string(cmd) + " belongs before the first input line");
      const bool given = cmd == "clock" ? out.clock.has_value()
                         : cmd == "run" ? out.commands.has_value()
                                        : out.language.has_value();
      if (given) return fail(std::string(cmd) + " is given twice");
      std::string_view rest = body.size() > cmd.size() ? body.substr(cmd.size() + 1) : std::string_view();
      if (cmd == "clock") {
        out.clock = parseClock(rest);
        if (!out.clock) return fail("clock wants YYYY-MM-DD HH:MM:SS (1980-2099)");
      } else if (cmd == "run") {
        out.commands = splitCommands(rest);
      } else if (rest == "ja" || rest == "en") {
        out.language = rest == "en" ? Language::English : Language::Japanese;
      } else {
        return fail("language wants ja or en");
      }
      continue;
    }
    LineResult r = parseLine(body);
    if (!r.line) return fail(r.error);
    r.line->lineNo = lineNo;
    r.line->source = std::string(line);
    out.lines.push_back(std::move(*r.line));
  }
  return out;
}

}  // namespace tx::host
