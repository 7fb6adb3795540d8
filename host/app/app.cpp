#include "host/app/app.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "host/runner/headless-host.h"
#include "host/runner/host-file.h"
#include "host/runner/screen-file.h"
#include "host/runner/script-player.h"
#include "host/runner/trace-log.h"
#include "host/shared/data-dirs.h"
#include "host/shared/machine-setup.h"
#include "host/shared/options.h"
#include "machine/machine.h"
#include "tools/default-drive.h"

namespace tx::host {

namespace fs = std::filesystem;

namespace {

constexpr int kExitScript = 1, kExitUsage = 2;

int usageError(const std::string& msg) {
  std::cerr << "tesserix: " << msg << "\nTry 'tesserix --help'.\n";
  return kExitUsage;
}

// Every file that could not be written is one line on stderr; any of them makes the
// run a failure.
bool reportDrive(const fs::path& dir, const tools::DriveReport& r) {
  for (const auto& f : r.failures) std::cerr << "tesserix: " << f << " (in " << dir.string() << ")\n";
  if (!r.ok())
    std::cerr << "tesserix: " << r.failures.size() << (r.failures.size() == 1 ? " file" : " files")
              << " of the default drive could not be written into " << dir.string() << "\n";
  return r.ok();
}

tools::DriveLanguage driveLanguage(const Options& o) {
  return o.language == Language::English ? tools::DriveLanguage::kEnglish : tools::DriveLanguage::kJapanese;
}

int makeDrive(const fs::path& dir, const Options& o) {
  try {
    const tools::DriveReport r = tools::makeDefaultDrive(dir, driveLanguage(o));
    for (const auto& name : r.written) std::cout << "made " << (dir / name).string() << "\n";
    if (!reportDrive(dir, r)) return 1;
    if (r.written.empty()) std::cout << "Nothing to make: " << dir.string() << " holds every default file.\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "tesserix: cannot make the drive in " << dir.string() << ": " << e.what() << "\n";
    return 1;
  }
}

// Drive A defaults to the user's data folder, filled on first use; a fill that was
// stopped or failed part-way is completed by the next start. A fill that leaves a file
// unwritten is no start: nullopt then, with the files reported.
std::optional<std::string> resolveDrives(Options& o, bool& fillFailed) {
  if (!o.hasDrive('A')) {
    auto base = dataFolder();
    if (!base) return "no home folder: give drive A with --drive A=DIR";
    fs::path a = *base / "A";
    if (!tools::defaultDriveFilled(a)) {
      try {
        if (!reportDrive(a, tools::makeDefaultDrive(a, driveLanguage(o)))) {
          fillFailed = true;
          return std::nullopt;
        }
      } catch (const std::exception& e) {
        return "cannot make drive A in " + a.string() + ": " + e.what();
      }
    }
    o.drives.insert(o.drives.begin(), DriveOption{'A', a});
  }
  for (const auto& d : o.drives) {
    std::error_code ec;
    if (!d.folder.empty() && !fs::is_directory(d.folder, ec))
      return std::string("drive ") + d.letter + ": " + d.folder.string() + " is not a folder";
  }
  return std::nullopt;
}

// Scripts are typed by hand: a megabyte is far more than any needs.
constexpr uint64_t kMaxScriptBytes = 1 << 20;

}  // namespace

int runCommandLine(std::span<const std::string> args, const OpenWindow& openWindow,
                   const ConfigLanguage& configLanguage) {
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.ok()) return usageError(parsed.error);
  Options o = parsed.options;
  if (o.help) {
    std::cout << usageText();
    return 0;
  }
  if (o.version) {
    std::cout << versionText();
    return 0;
  }
  if (o.makeDrive) return makeDrive(*o.makeDrive, o);

  // The script is read and checked before anything starts.
  std::vector<ScriptLine> lines;
  std::optional<std::tm> scriptClock;
  if (!o.script.empty()) {
    std::string text;
    if (auto why = readRegularFile(o.script, kMaxScriptBytes, "the script", text)) return usageError(*why);
    ParsedScript s = parseScript(text);
    if (s.error) {
      std::cerr << "tesserix: script line " << s.error->lineNo << ": " << s.error->message << "\n  "
                << s.error->lineNo << ": " << s.error->source << "\n";
      return kExitScript;
    }
    lines = std::move(s.lines);
    // What the command line does not say, the script's set-up lines may.
    if (s.commands && !o.commandsGiven) o.commands = *s.commands;
    scriptClock = s.clock;
    if (s.language && !o.language) o.language = s.language;
  }
  // A headless run never reads a config file: its screens depend on its command line
  // and its script.
  if (!o.language && !o.headless && configLanguage) o.language = configLanguage(o);
  if (!o.record.empty() && o.headless) return usageError("--record records a window; it has nothing to record headless");
  bool fillFailed = false;
  if (auto err = resolveDrives(o, fillFailed)) return usageError(*err);
  if (fillFailed) return kExitScript;

  std::unique_ptr<TraceLog> trace;
  if (!o.trace.empty()) {
    trace = std::make_unique<TraceLog>(o.trace);
    if (!trace->ok()) return usageError("cannot write the trace " + o.trace.string());
  }

  std::unique_ptr<AppWindow> window;
  if (!o.headless) {
    // Built for node there is no window; the browser page has a host of its own.
    if (!openWindow) return usageError("this build runs headless only (--headless)");
    int code = kExitUsage;
    window = openWindow(o, code);
    if (!window) return code;
  }

  const machine::MachineConfig config = machineConfig(o, scriptClock, o.headless);

  int code = 0;
  std::string failure;
  {
    machine::Machine m(config);
    registerPrograms(m);

    std::unique_ptr<ScriptPlayer> player;
    if (o.headless || !lines.empty()) player = std::make_unique<ScriptPlayer>(m, std::move(lines));
    std::unique_ptr<HeadlessHost> headless;
    if (o.headless) {
      auto maxUs = static_cast<uint64_t>(o.maxTimeSec * 1e6);
      headless = std::make_unique<HeadlessHost>(m, *player, trace.get(), maxUs);
      m.setHost(headless.get());
    } else if (auto why = window->attach(m, config, player.get(), trace.get())) {
      return usageError(*why);
    }
    code = m.run(o.commands);
    m.setHost(nullptr);
    if (window) window->finish(m);
    if (player) failure = player->failure();

    if (!failure.empty()) std::cerr << "tesserix: " << failure << "\n";
    if (code == 3) std::cerr << "tesserix: the run reached --max-time " << o.maxTimeSec << " s\n";
    // The screen as it stands when the run ends, however it ended.
    for (auto [file, save] : {std::pair{o.screenshot, &saveScreenshot}, std::pair{o.textDump, &saveTextDump}}) {
      if (file.empty()) continue;
      auto err = save(m, file);
      if (!err.empty()) {
        std::cerr << "tesserix: " << err << "\n";
        if (code == 0) code = kExitScript;
      }
    }
  }
  return code;
}

}  // namespace tx::host
