#include "host/desktop/config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <system_error>

#include "host/shared/key-names.h"
#include "host/window/sdl-hostkeys.h"
#include "machine/dos/host-files.h"

namespace tx::host {

namespace fs = std::filesystem;

namespace {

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

bool parseBool(std::string_view v, bool& out) {
  std::string l = lower(v);
  if (l == "true" || l == "yes" || l == "on" || l == "1") return out = true, true;
  if (l == "false" || l == "no" || l == "off" || l == "0") return out = false, true;
  return false;
}

bool parseRange(std::string_view v, int lo, int hi, int& out) {
  if (v.empty()) return false;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size() && out >= lo && out <= hi;
}

// The section a line opens, if it is a section line.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return trim(line.substr(1, line.size() - 2));
}

bool isComment(std::string_view line) {
  line = trim(line);
  return line.empty() || line.front() == '#' || line.front() == ';';
}

std::string setting(std::string_view section, std::string_view key, std::string_view value, Config& c) {
  const std::string v(value);
  auto bad = [&](const char* wants) { return std::string(key) + " wants " + wants + ", not \"" + v + "\""; };
  if (section == "window") {
    if (key == "scale") {
      int n = 0;
      if (!parseRange(value, 1, 16, n)) return bad("1 to 16");
      c.scale = n;
    } else if (key == "fullscreen") {
      bool b = false;
      if (!parseBool(value, b)) return bad("true or false");
      c.fullscreen = b;
    } else {
      return "[window] has no setting \"" + std::string(key) + "\" (scale, fullscreen)";
    }
  } else if (section == "sound") {
    if (key == "volume") {
      int n = 0;
      if (!parseRange(value, 0, 100, n)) return bad("0 to 100");
      c.volume = n;
    } else if (key == "mute") {
      bool b = false;
      if (!parseBool(value, b)) return bad("true or false");
      c.mute = b;
    } else {
      return "[sound] has no setting \"" + std::string(key) + "\" (volume, mute)";
    }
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
    const bool letter = value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0]));
    if (!stroke || (stroke->shift && !letter))
      return "\"" + v + "\" is not a PC-98 key name (RETURN, HELP, ROLLUP, F1 ..., or one key's character)";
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
  std::string section;
  std::set<std::string> seen;
  int lineNo = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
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
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("\"" + std::string(trim(line)) + "\" is neither [section] nor key = value");
    if (section.empty()) return fail("a setting before the first [section]");
    std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    // Host key names keep their case (SDL matches them without it); settings do not.
    std::string k = section == "keys" ? std::string(key) : lower(key);
    if (k.empty()) return fail("a setting without a name");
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
  if (!fs::exists(file, ec)) {
    if (ec) l.warning = "cannot look at " + file.string() + ": " + ec.message();
    return l;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  if (!in || in.bad()) {
    l.warning = "cannot read " + file.string();
    return l;
  }
  l.text = ss.str();
  ParsedConfig p = parseConfig(l.text);
  if (!p.ok()) {
    l.warning = file.string() + ", " + p.error + " (the file is ignored and left as it is)";
    return l;
  }
  l.config = p.config;
  return l;
}

std::string withSetting(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const std::string newLine = std::string(key) + " = " + std::string(value);
  std::string current;
  int lastInSection = -1;  // the last non-comment line of the section
  for (size_t i = 0; i < lines.size(); ++i) {
    if (auto s = sectionOf(lines[i])) {
      current = lower(*s);
      if (current == section) lastInSection = int(i);
      continue;
    }
    if (current != section || isComment(lines[i])) continue;
    lastInSection = int(i);
    size_t eq = lines[i].find('=');
    if (eq != std::string::npos && lower(trim(std::string_view(lines[i]).substr(0, eq))) == lower(key)) {
      lines[i] = newLine;
      lastInSection = -2;
      break;
    }
  }
  if (lastInSection >= 0) {
    lines.insert(lines.begin() + lastInSection + 1, newLine);
  } else if (lastInSection == -1) {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(newLine);
  }
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string writeConfigFile(const fs::path& file, std::string_view text, const std::function<void()>& afterStep) {
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (auto err = machine::WriteFileAtomically(dir, file.filename().string(), bytes, afterStep))
    return "cannot write " + file.string() + ": " + err.message();
  return "";
}

}  // namespace tx::host
