#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/devices/mouse-feed.h"

namespace tx::host {

// How the host mouse reaches the attached mouse device in a window.
enum class MouseMode {
  Auto,      // seamless while a driver answers INT 33h, capture otherwise
  Seamless,  // host pointer not captured; counts steer the driver's pointer to it
  Capture,   // host pointer captured on a click; motion becomes counts one to one
};

// The language of the game's and the driver's screens.
enum class Language { Japanese, English };

struct DriveOption {
  char letter = 'A';
  std::filesystem::path folder;  // empty: no medium
};

// The command line of `tesserix`.
struct Options {
  std::vector<DriveOption> drives;  // as given (--drive and --no-medium)
  machine::MouseKind mouse = machine::MouseKind::Bus;
  std::optional<MouseMode> mouseMode;  // none: the config file's, else Auto
  std::optional<Language> language;    // none: the config file's in a window, else Japanese
  std::vector<std::string> commands{"PTRDRV", "TESSERIX"};
  bool commandsGiven = false;  // --run was given
  std::optional<std::tm> clock;  // none: the host's local time
  bool headless = false;
  std::filesystem::path script, screenshot, textDump, trace;
  double maxTimeSec = 600;
  // Window settings: none (0 for the scale) leaves them to the config file.
  int scale = 0;
  std::optional<bool> fullscreen;  // --fullscreen, --windowed
  std::optional<int> volume;
  std::optional<bool> mute;
  std::optional<std::filesystem::path> config;  // none: the default config file
  bool noConfig = false;
  std::filesystem::path record;
  std::optional<std::filesystem::path> makeDrive;
  bool help = false;
  bool version = false;

  bool hasDrive(char letter) const;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
  bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Values follow their option as the next
// argument or after "=" ("--scale 3", "--scale=3").
ParsedOptions parseOptions(std::span<const std::string> args);

// "CMD;CMD" into command lines; pieces that are only blanks are dropped.
std::vector<std::string> splitCommands(std::string_view list);
// "YYYY-MM-DD HH:MM:SS", a real date from 1980 to 2099.
std::optional<std::tm> parseClock(std::string_view text);

std::string usageText();
std::string versionText();

}  // namespace tx::host
