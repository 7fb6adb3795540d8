/*
 * Turns the player's settings text into a Config and edits that same text when a setting has to be
 * saved. Parsing walks the lines with the current section in hand, and each value is checked
 * before it is stored. Loading turns a failed read or parse into a warning, and that warning is
 * what later keeps the file from being written over. Saving works on the raw text instead of a
 * Config, so comments and layout survive, and it finds sections and comments with the same helpers
 * as the parser.
 */
#include "host/desktop/config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>
#include <span>
#include <system_error>

#include "host/runner/host-file.h"
#include "host/shared/key-names.h"
#include "host/shared/text-lines.h"
#include "host/window/sdl-hostkeys.h"
#include "machine/dos/host-files.h"

namespace tx::host {

namespace fs = std::filesystem;

namespace {

// Editors on some systems start a UTF-8 file with one.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A config file is a few lines typed by hand.
constexpr uint64_t kMaxConfigBytes = 1 << 20;

// The result is a view into the caller's text, so it must not outlive it. The casts matter because
// isspace is undefined for a negative char, which a UTF-8 byte can be.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The return value says whether the word was understood, and out carries its meaning: "no" returns
// true with out set to false. An unknown word leaves out alone.
bool parseBool(std::string_view v, bool& out) {
  std::string l = lower(v);
  if (l == "true" || l == "yes" || l == "on" || l == "1") return out = true, true;
  if (l == "false" || l == "no" || l == "off" || l == "0") return out = false, true;
  return false;
}

// from_chars skips no blanks and stops at the first non-digit, so the end check is what refuses
// "5x". A number outside the range has already been stored in out when this returns false ("200"
// for 0 to 100 leaves 200 there), so callers pass a local.
bool parseRange(std::string_view v, int lo, int hi, int& out) {
  if (v.empty()) return false;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size() && out >= lo && out <= hi;
}

// The section a line opens, if it is a section line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trim(line);
  // The length test also keeps front and back off an empty line. "[ Window ]" gives "Window", and
  // "[]" gives an empty name, which parseConfig then treats as no section at all.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return trim(line.substr(1, line.size() - 2));
}

// Blank lines count as comments, so withSetting puts a new setting above the blank lines that end
// a section.
bool isComment(std::string_view line) {
  line = trim(line);
  return line.empty() || line.front() == '#' || line.front() == ';';
}

// Checks one setting and stores it in c; returns an empty string, or the reason it was refused.
// Section, and key outside [keys], must already be in lower case, since they are compared as they
// stand.
std::string setting(std::string_view section, std::string_view key, std::string_view value, Config& c) {
  const std::string v(value);
  auto bad = [&](std::string_view wants) { return std::string(key) + " wants " + std::string(wants) + ", not \"" + v + "\""; };
  auto number = [&](int lo, int hi, std::optional<int>& to) {
    int n = 0;
    if (!parseRange(value, lo, hi, n)) return bad(std::to_string(lo) + " to " + std::to_string(hi));
    to = n;
    return std::string();
  };
  auto flag = [&](std::optional<bool>& to) {
    bool b = false;
    if (!parseBool(value, b)) return bad("true or false");
    to = b;
    return std::string();
  };
  if (section == "window") {
    if (key == "scale") return number(1, 16, c.scale);
    if (key == "fullscreen") return flag(c.fullscreen);
    return "[window] has no setting \"" + std::string(key) + "\" (scale, fullscreen)";
  } else if (section == "sound") {
    if (key == "volume") return number(0, 100, c.volume);
    if (key == "mute") return flag(c.mute);
    return "[sound] has no setting \"" + std::string(key) + "\" (volume, mute)";
  } else if (section == "mouse") {
    if (key != "mode") return "[mouse] has no setting \"" + std::string(key) + "\" (mode)";
    std::string l = lower(value);
    if (l == "auto") c.mouseMode = MouseMode::Auto;
    else if (l == "seamless") c.mouseMode = MouseMode::Seamless;
    else if (l == "capture") c.mouseMode = MouseMode::Capture;
    else return bad("auto, seamless or capture");
  } else if (section == "game") {
    if (key != "language") return "[game] has no setting \"" + std::string(key) + "\" (language)";
    std::string l = lower(value);
    if (l == "ja") c.language = Language::Japanese;
    else if (l == "en") c.language = Language::English;
    else return bad("ja or en");
  } else if (section == "keys") {
    const std::string hostName(key);
    const auto hostKey = hostKeyByName(hostName);
    if (!hostKey) return "\"" + hostName + "\" is not a host key name (SDL's names: F11, Right Ctrl, Keypad 5 ...)";
    auto stroke = keyByName(value);
    // Only the scan code is kept in a binding, so a character that needs shift cannot be mapped.
    // Letters are the exception: "A" is accepted and means the same key as "a".
    const bool letter = value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]));
    if (!stroke || (stroke->shift && !letter))
      return "\"" + v + "\" is not a PC-98 key name (RETURN, HELP, ROLLUP, F1 ..., or one key's character)";
    // parseConfig already refuses a repeated name; this catches two different names that stand for
    // one host key.
    for (auto& k : c.keys)
      if (k.host == *hostKey) return "\"" + hostName + "\" is mapped twice";
    c.keys.push_back({*hostKey, stroke->scan});
  } else {
    return "no section [" + std::string(section) + "] (window, sound, mouse, game, keys)";
  }
  return "";
}

}  // namespace

ParsedConfig parseConfig(std::string_view text) {
  ParsedConfig r;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::string section;
  std::set<std::string> seen;
  int lineNo = 0;
  for (const std::string_view line : textLines(text)) {
    ++lineNo;
    // Earlier lines may have filled part of the config, so it is emptied before the error goes
    // out.
    auto fail = [&](const std::string& why) {
      r.config = {};
      r.error = "line " + std::to_string(lineNo) + ": " + why;
      return r;
    };
    if (isComment(line)) continue;
    if (auto s = sectionOf(line)) {
      section = lower(*s);
      continue;
    }
    // The first equals sign splits the line, so a value may hold another: "F5 = =" gives the key
    // "F5" and the value "=".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("\"" + std::string(trim(line)) + "\" is neither [section] nor key = value");
    if (section.empty()) return fail("a setting before the first [section]");
    std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    // Host key names keep their case (SDL matches them without it); settings do not.
    std::string k = section == "keys" ? std::string(key) : lower(key);
    if (k.empty()) return fail("a setting without a name");
    // The set lasts for the whole text, so a section opened twice still may not repeat a setting.
    // Names are compared in lower case, in [keys] too: "f11" after "F11" is a repeat.
    if (!seen.insert(section + "\n" + lower(k)).second) return fail(k + " is set twice in [" + section + "]");
    if (auto err = setting(section, k, value, r.config); !err.empty()) return fail(err);
  }
  return r;
}

std::optional<fs::path> defaultConfigFile() {
  // XDG base directories must be absolute; a relative XDG_CONFIG_HOME is ignored.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return fs::path(x) / "tesserix" / "tesserix.conf";
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return fs::path(h) / ".config" / "tesserix" / "tesserix.conf";
  return std::nullopt;
}

LoadedConfig loadConfig(const fs::path& file) {
  LoadedConfig l;
  l.file = file;
  std::error_code ec;
  // Through a link to where it points; a link to nothing yet is a file to come.
  const fs::file_status st = fs::status(file, ec);
  // Tested before ec, because status can report an error code for a missing file as well. With no
  // warning set the result stays writable, so the first save can create the file.
  if (st.type() == fs::file_type::not_found) return l;
  if (ec) {
    l.warning = "cannot look at " + file.string() + ": " + ec.message() + " (the file is ignored and left as it is)";
    return l;
  }
  if (auto why = readRegularFile(file, kMaxConfigBytes, "the config file", l.text)) {
    l.text.clear();
    l.warning = *why + " (it is ignored and left as it is)";
    return l;
  }
  ParsedConfig p = parseConfig(l.text);
  if (!p.ok()) {
    l.warning = file.string() + ", " + p.error + " (the file is ignored and left as it is)";
    return l;
  }
  l.config = p.config;
  return l;
}

// Section must be given in lower case, as it is compared with lowered names; key may have any
// case. The value is written unchecked. Setting fullscreen in a text of "[window]" and "scale = 2"
// adds the line after scale.
std::string withSetting(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  // The file's byte-order mark and line ends stay as they were.
  const bool bom = text.starts_with(kByteOrderMark);
  if (bom) text.remove_prefix(kByteOrderMark.size());
  const size_t firstEnd = text.find('\n');
  // The first line break decides the ending for the whole output, and a text without one gets LF.
  // Testing firstEnd > 0 avoids reading before the start when the text opens with a line break.
  const std::string_view eol = firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  // Split here rather than by textLines: in a file of LF ends, a CR that ends a line is
  // the line's own byte and is written back.
  std::vector<std::string> lines;
  size_t start = 0;
  // A closing line break does not produce an extra empty line here. Since each line is written
  // back with an ending, a last line that lacked one gains it.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (eol.size() == 2 && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  const std::string newLine = std::string(key) + " = " + std::string(value);
  std::string current;
  int lastInSection = -1;  // the section's last non-comment line, or its own
  bool replaced = false;
  for (size_t i = 0; i < lines.size() && !replaced; ++i) {
    if (auto s = sectionOf(lines[i])) {
      current = lower(*s);
      // The header itself counts as a place to insert after, so an empty section gets its setting
      // right below its name. If the section is opened more than once, the last one wins.
      if (current == section) lastInSection = int(i);
      continue;
    }
    if (current != section || isComment(lines[i])) continue;
    lastInSection = int(i);
    size_t eq = lines[i].find('=');
    if (eq != std::string::npos && lower(trim(std::string_view(lines[i]).substr(0, eq))) == lower(key)) {
      lines[i] = newLine;
      replaced = true;
    }
  }
  if (!replaced && lastInSection >= 0) {
    lines.insert(lines.begin() + lastInSection + 1, newLine);
  } else if (!replaced) {
    // One blank line sets the new section apart, unless the text is empty or already ends in a
    // blank line.
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(newLine);
  }
  std::string out(bom ? kByteOrderMark : "");
  for (const auto& l : lines) out += l + std::string(eol);
  return out;
}

std::string writeConfigFile(const fs::path& file, std::string_view text, const std::function<void()>& afterStep) {
  // A config reached through links (a dotfiles folder) is replaced where it lives, and
  // the links stay.
  fs::path target = file;
  // The limit ends the walk when links form a circle. A path that does not exist is not a symlink
  // either, so a link to a file still to come stops at that file's path.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(target, ec)) break;
    const fs::path to = fs::read_symlink(target, ec);
    if (ec) break;
    // A relative link counts from the folder the link is in, not from the working directory.
    target = to.is_absolute() ? to : target.parent_path() / to;
  }
  // A bare file name has an empty parent, which stands for the current folder.
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (auto err = machine::WriteFileAtomically(dir, target.filename().string(), bytes, afterStep))
    return "cannot write " + file.string() + (target == file ? "" : " (at " + target.string() + ")") + ": " +
           err.message();
  return "";
}

}  // namespace tx::host
