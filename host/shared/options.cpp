/*
 * Reads the command line into Options, and writes the usage and version texts. parseOptions walks
 * the arguments once: it separates a name from its value, then a chain of comparisons checks the
 * value and stores it, and the first mistake ends the walk with a message. The small parsers ahead
 * of it accept a text only as a whole, so trailing characters make a value wrong rather than being
 * dropped. An option with a value has to be in kValued as well as in the chain.
 */
#include "host/shared/options.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "host/shared/hotkeys.h"

#ifndef TESSERIX_VERSION
// Stands in when the build defines no version of its own.
#define TESSERIX_VERSION "0.1.0"
#endif

namespace tx::host {

namespace {

// from_chars takes a leading minus but no plus sign or blanks, and reports a number too big for
// int as an error. The end check refuses "12x", where it would stop after the 2.
bool parseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Letting only digits and dots through keeps out what strtod would otherwise take: signs,
// exponents, hex, "inf" and "nan". "1.2.3" passes the loop, but strtod stops after "1.2" and the
// end check refuses it.
bool parseSeconds(std::string_view s, double& out) {
  if (s.empty() || s.size() > 32) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
  // strtod needs a terminated string, which a string_view does not promise.
  std::string copy(s);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

// "c", "C" and "c:" all give 'C', so the same drive written in different ways is still seen as
// given twice.
std::optional<char> driveLetter(std::string_view s) {
  if (s.size() == 2 && s[1] == ':') s = s.substr(0, 1);
  if (s.size() != 1 || !std::isalpha(static_cast<unsigned char>(s[0]))) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
}

// Options that take a value.
constexpr std::string_view kValued[] = {"--drive", "--no-medium", "--mouse", "--mouse-mode", "--language",
                                        "--run", "--clock", "--script", "--screenshot",
                                        "--text-dump", "--trace", "--max-time", "--scale",
                                        "--volume", "--make-drive", "--config", "--record"};

// Wants the bare name, without "=value". For an option not listed here, parseOptions leaves
// "=value" on the name, so "--mute=1" ends as an unknown option.
bool takesValue(std::string_view opt) {
  for (auto v : kValued)
    if (v == opt) return true;
  return false;
}

}  // namespace

// Compares exactly; parseOptions stores letters in upper case, so ask with an upper-case one.
bool Options::hasDrive(char letter) const {
  for (const auto& d : drives)
    if (d.letter == letter) return true;
  return false;
}

// Each ';' separates, with no quoting or escape. Blank pieces are dropped, but the others keep
// their spaces: "A; B;" gives "A" and " B".
std::vector<std::string> splitCommands(std::string_view list) {
  std::vector<std::string> out;
  size_t start = 0;
  // After a trailing ';' start equals the size, which substr still accepts, and the empty piece is
  // dropped. The last piece puts start one past the size, which ends the loop.
  while (start <= list.size()) {
    size_t semi = list.find(';', start);
    if (semi == std::string_view::npos) semi = list.size();
    std::string_view piece = list.substr(start, semi - start);
    if (piece.find_first_not_of(" \t") != std::string_view::npos) out.emplace_back(piece);
    start = semi + 1;
  }
  return out;
}

std::optional<std::tm> parseClock(std::string_view t) {
  // YYYY-MM-DD HH:MM:SS
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' ||
      t[16] != ':')
    return std::nullopt;
  int y, mo, d, h, mi, s;
  if (!parseInt(t.substr(0, 4), y) || !parseInt(t.substr(5, 2), mo) ||
      !parseInt(t.substr(8, 2), d) || !parseInt(t.substr(11, 2), h) ||
      !parseInt(t.substr(14, 2), mi) || !parseInt(t.substr(17, 2), s))
    return std::nullopt;
  // DOS keeps dates from 1980 to 2099 only.
  if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year by the rule of 400, so its February has 29 days.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  int maxDay = kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
  if (d < 1 || d > maxDay) return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so March 1995 is stored as 95 and 2.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Weekday by Zeller-like arithmetic (Sakamoto), so the struct is complete.
  static constexpr int kT[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day comes at the end of the counted
  // year. For 1 January 2000 yy is 1999, and 1999 + 499 - 19 + 4 + 0 + 1 = 2484 leaves 6 over 7:
  // Saturday, with Sunday as 0.
  int yy = mo < 3 ? y - 1 : y;
  tm.tm_wday = (yy + yy / 4 - yy / 100 + yy / 400 + kT[mo - 1] + d) % 7;
  // tm_yday counts from 0: 1 March of a leap year is 0 + 31 + 29 = 60.
  int yday = d - 1;
  for (int i = 0; i < mo - 1; ++i) yday += kDays[i] + (i == 1 && leap ? 1 : 0);
  tm.tm_yday = yday;
  // Negative says it is not known whether daylight saving time applies.
  tm.tm_isdst = -1;
  return tm;
}

ParsedOptions parseOptions(std::span<const std::string> args) {
  ParsedOptions r;
  Options& o = r.options;
  // Gives back a copy of r, so the options read before the mistake are still in it beside the
  // message; check error before using them.
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string opt = args[i];
    std::optional<std::string> value;
    if (opt.rfind("--", 0) == 0) {
      auto eq = opt.find('=');
      // Only the first '=' splits, so "--drive=C=games" becomes "--drive" with the value
      // "C=games".
      if (eq != std::string::npos && takesValue(opt.substr(0, eq))) {
        value = opt.substr(eq + 1);
        opt = opt.substr(0, eq);
      }
    }
    // "--run=" has a value, an empty one, so it does not reach for the next argument.
    if (takesValue(opt) && !value) {
      if (i + 1 >= args.size()) return fail(opt + " needs a value");
      // The next argument is taken whatever it looks like: in "--run --mute" the command is
      // "--mute". Moving i past it keeps it from being read again as an option.
      value = args[++i];
    }
    // For a flag v is just the option's own text; the branches that read v belong to options with
    // a value.
    const std::string& v = value ? *value : opt;

    if (opt == "--drive") {
      // Splitting at the first '=' lets the folder's own name contain one.
      auto eq = v.find('=');
      if (eq == std::string::npos) return fail("--drive wants L=DIR, not \"" + v + "\"");
      auto letter = driveLetter(std::string_view(v).substr(0, eq));
      if (!letter) return fail("--drive: \"" + v.substr(0, eq) + "\" is not a drive letter");
      // An empty folder is how --no-medium stores its drive, so one given here would pass for a
      // drive without a medium.
      if (eq + 1 == v.size()) return fail("--drive " + v + ": the folder is missing");
      // Both drive options fill the same list, so a letter given once to each is refused as well.
      if (o.hasDrive(*letter)) return fail(std::string("drive ") + *letter + " is given twice");
      o.drives.push_back({*letter, v.substr(eq + 1)});
    } else if (opt == "--no-medium") {
      auto letter = driveLetter(v);
      if (!letter) return fail("--no-medium: \"" + v + "\" is not a drive letter");
      // The letter is already upper case here, so "a" and "a:" are refused too.
      if (*letter == 'A') return fail("--no-medium: drive A is the boot drive and needs a medium");
      if (o.hasDrive(*letter)) return fail(std::string("drive ") + *letter + " is given twice");
      o.drives.push_back({*letter, {}});
    } else if (opt == "--mouse") {
      if (v == "bus") o.mouse = machine::MouseKind::Bus;
      else if (v == "serial") o.mouse = machine::MouseKind::Serial;
      else if (v == "none") o.mouse = machine::MouseKind::None;
      else return fail("--mouse wants bus, serial or none, not \"" + v + "\"");
    } else if (opt == "--mouse-mode") {
      if (v == "auto") o.mouseMode = MouseMode::Auto;
      else if (v == "seamless") o.mouseMode = MouseMode::Seamless;
      else if (v == "capture") o.mouseMode = MouseMode::Capture;
      else return fail("--mouse-mode wants auto, seamless or capture, not \"" + v + "\"");
    } else if (opt == "--language") {
      if (v == "ja") o.language = Language::Japanese;
      else if (v == "en") o.language = Language::English;
      else return fail("--language wants ja or en, not \"" + v + "\"");
    } else if (opt == "--run") {
      o.commands = splitCommands(v);
      // Tells --run "" from no --run at all, since both leave the command list empty.
      o.commandsGiven = true;
    } else if (opt == "--clock") {
      o.clock = parseClock(v);
      if (!o.clock) return fail("--clock wants \"YYYY-MM-DD HH:MM:SS\" (1980-2099), not \"" + v + "\"");
    } else if (opt == "--script" || opt == "--screenshot" || opt == "--text-dump" ||
               opt == "--trace" || opt == "--make-drive" || opt == "--config" || opt == "--record") {
      // These options share the check for an empty name. The closing else below stands for
      // --make-drive, so a name added to the condition needs a line of its own before it.
      if (v.empty()) return fail(opt + " needs a file name");
      if (opt == "--script") o.script = v;
      else if (opt == "--screenshot") o.screenshot = v;
      else if (opt == "--text-dump") o.textDump = v;
      else if (opt == "--trace") o.trace = v;
      else if (opt == "--config") o.config = std::filesystem::path(v);
      else if (opt == "--record") o.record = v;
      else o.makeDrive = std::filesystem::path(v);
    } else if (opt == "--max-time") {
      double s = 0;
      // "0" parses but is refused here, as is anything over ten million seconds, about 115 days.
      if (!parseSeconds(v, s) || !(s > 0) || s > 1e7)
        return fail("--max-time wants a positive number of seconds, not \"" + v + "\"");
      o.maxTimeSec = s;
    } else if (opt == "--scale") {
      int n = 0;
      if (!parseInt(v, n) || n < 1 || n > 16) return fail("--scale wants 1 to 16, not \"" + v + "\"");
      o.scale = n;
    } else if (opt == "--volume") {
      int n = 0;
      if (!parseInt(v, n) || n < 0 || n > 100) return fail("--volume wants 0 to 100, not \"" + v + "\"");
      o.volume = n;
    } else if (opt == "--headless") {
      o.headless = true;
    } else if (opt == "--fullscreen" || opt == "--windowed") {
      // Both write the same field, so the later one on the command line wins.
      o.fullscreen = opt == "--fullscreen";
    } else if (opt == "--mute") {
      o.mute = true;
    } else if (opt == "--no-config") {
      o.noConfig = true;
    } else if (opt == "--help" || opt == "-h") {
      // Reading goes on after --help and --version, so a bad argument later on still gives an
      // error.
      o.help = true;
    } else if (opt == "--version") {
      o.version = true;
    } else if (opt.rfind("-", 0) == 0) {
      // Has to come after all known names, since it catches whatever starts with a dash, a lone
      // "-" included.
      return fail("unknown option " + opt);
    } else {
      return fail("unexpected argument \"" + opt + "\"");
    }
  }
  return r;
}

// Only the hotkey lines are generated, from the same table the window uses; options, ranges and
// defaults are written by hand and have to be changed here along with parseOptions.
// hotkeyHelpLines ends its lines itself, so the text after it starts on a new one.
std::string usageText() {
  return "Usage: tesserix [OPTIONS]\n"
         "Tesserix, a picture puzzle for the PC-9801, on an emulated PC-9801 with MS-DOS.\n"
         "It boots the machine and types the --run commands at its A> prompt.\n"
         "\n"
         "Machine:\n"
         "  --drive L=DIR      map DOS drive L to host folder DIR (repeatable; A is the boot drive)\n"
         "  --no-medium L      drive L exists but has no medium: access fails with \"Disk not ready\"\n"
         "  --mouse bus|serial|none   mouse hardware attached (default bus)\n"
         "  --run \"CMD;CMD\"    command lines run at boot as if typed at the prompt\n"
         "                     (default \"PTRDRV;TESSERIX\"; \"\" stops at the A> prompt)\n"
         "  --clock \"YYYY-MM-DD HH:MM:SS\"   machine date and time at boot (default: the host's)\n"
         "  --make-drive DIR   write the default contents of drive A into DIR and exit\n"
         "  --language ja|en   the language of the game and the driver (default ja, or the\n"
         "                     config file's in a window); drive A made then is in it too\n"
         "\n"
         "Window (each overrides the config file):\n"
         "  --scale N          window scale 1..16 (default 2, or the largest that fits)\n"
         "  --fullscreen, --windowed   start in fullscreen or in a window\n"
         "  --volume N         sound volume 0..100 (default 50)\n"
         "  --mute             start with the sound off\n"
         "  --mouse-mode auto|seamless|capture   how the host mouse drives the machine's\n"
         "                     (default auto: seamless while a driver answers, else capture)\n"
         "  --config FILE      read and remember settings in FILE instead of the default\n"
         "  --no-config        neither read nor write a config file\n"
         "  --record FILE      write what you do in the window as a script for --script\n"
         "\n"
         "Headless runs and scripts:\n"
         "  --headless         no window, no audio, virtual machine time\n"
         "  --script FILE      inputs (windowed too): key, down, up, type, wait, mouse, at,\n"
         "                     expect, screenshot, textdump, clock, run, language\n"
         "                     (see tesserix(6))\n"
         "  --screenshot FILE  PNG (640x400) of the screen as shown when the run ends\n"
         "  --text-dump FILE   the text screen when the run ends\n"
         "  --trace FILE       one line per event, machine milliseconds first\n"
         "  --max-time SEC     end a headless run after SEC seconds of machine time\n"
         "                     (default 600, exit code 3)\n"
         "  --help, --version\n"
         "\n"
         "Hotkeys in the window:\n" +
         hotkeyHelpLines() +
         "  End is the PC-98 HELP key, Page Up ROLL DOWN, Page Down ROLL UP, Alt GRPH.\n"
         "  Gamepad: d-pad/left stick arrows, A RETURN, B ESC, Y HELP, Start f.1, Back f.4,\n"
         "  shoulders ROLL UP (left) and ROLL DOWN (right).\n"
         "\n"
         "Folders:\n"
         "  drive A       $XDG_DATA_HOME/tesserix/A (~/.local/share/tesserix/A), made on first run\n"
         "  screenshots   $XDG_DATA_HOME/tesserix/screenshots/\n"
         "  config        $XDG_CONFIG_HOME/tesserix/tesserix.conf (~/.config/tesserix/tesserix.conf)\n"
         "\n"
         "Exit codes: 0 ended normally (script done, window closed, EXIT at the prompt),\n"
         "1 a script line failed or a bad script, a screenshot or text dump not saved, or\n"
         "drive A not made whole, 2 usage or no display, 3 max-time reached.\n";
}

// The version macros have to be string literals. An empty git description adds nothing, so no
// empty brackets appear.
std::string versionText() {
  std::string text = std::string("tesserix ") + TESSERIX_VERSION;
#ifdef TESSERIX_GIT_DESCRIBE
  // The checkout the build was configured from, when it was one.
  if (std::string_view(TESSERIX_GIT_DESCRIBE) != "") text += std::string(" (") + TESSERIX_GIT_DESCRIBE + ")";
#endif
  return text + "\n";
}

}  // namespace tx::host
