#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shared/options.h"
#include "host/window/sdl-hostkeys.h"

namespace tx::host {

// tesserix.conf: what the player set, each item absent unless the file gives it.
//
//   [window]  scale = 1..16, fullscreen = true|false
//   [sound]   volume = 0..100, mute = true|false
//   [mouse]   mode = auto|seamless|capture
//   [game]    language = ja|en
//   [keys]    <SDL's name of a host key> = <a key name of the script language>
//
// Lines starting with # or ; are comments.
struct Config {
  std::optional<int> scale;
  std::optional<bool> fullscreen;
  std::optional<int> volume;
  std::optional<bool> mute;
  std::optional<MouseMode> mouseMode;
  std::optional<Language> language;
  std::vector<KeyBinding> keys;
};

struct ParsedConfig {
  Config config;
  std::string error;  // "line N: ...", empty when the whole file is good
  bool ok() const { return error.empty(); }
};
// The whole text or nothing: the first bad line stops the parse.
ParsedConfig parseConfig(std::string_view text);

// $XDG_CONFIG_HOME/tesserix/tesserix.conf (default ~/.config/tesserix/tesserix.conf);
// none when neither gives an absolute folder.
std::optional<std::filesystem::path> defaultConfigFile();

// A config file as read at start: a missing file is an empty config; a file that cannot
// be read or parsed is ignored with a warning and is never written over.
struct LoadedConfig {
  std::filesystem::path file;
  Config config;
  std::string text;     // the file as it was
  std::string warning;  // empty when the file was good or absent
  bool writable() const { return warning.empty() && !file.empty(); }
};
LoadedConfig loadConfig(const std::filesystem::path& file);

// The text with `key = value` set in [section]: the line that holds it is replaced,
// else the line goes at the end of the section, else the section is added. Comments
// and every other line stay as they were.
std::string withSetting(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

// Writes the file so that a crash or a kill at any moment leaves either the old file or
// the new one (the machine's atomic replace: beside it, flushed, renamed over it, the
// old file's permissions kept). Makes the folder if needed. Returns an empty string, or
// why it failed (the old file is then untouched). afterStep: as WriteFileAtomically's.
std::string writeConfigFile(const std::filesystem::path& file, std::string_view text,
                            const std::function<void()>& afterStep = {});

}  // namespace tx::host
