#include "host/web/page.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "host/runner/script-player.h"
#include "host/runner/text-dump.h"
#include "host/shared/machine-setup.h"
#include "host/shared/options.h"
#include "host/web/web-host.h"
#include "machine/machine.h"
#include "platform/formats/dos-name.h"
#include "tools/default-drive.h"
#include "tools/import.h"

namespace tx::web {

namespace fs = std::filesystem;

namespace {

// Where the page's script mounts the browser's storage.
const fs::path kStoredDriveA = "/drive/A";

// The running machine, for the page's questions between polls, and drive A's folder.
machine::Machine* g_machine = nullptr;
WebHost* g_host = nullptr;
fs::path g_driveA = kStoredDriveA;
std::string g_answer;

std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Drawing the default drive takes seconds on a slow phone: the page says so, and has
// shown it, before the drawing holds the page's thread.
EM_JS(int, tx_web_drawing_drive, (), {
  return Asyncify.handleSleep(function(wakeUp) {
    if (Module.txDrawing) Module.txDrawing(true);
    var done = false;
    function go() {
      if (!done) done = true, wakeUp(0);
    }
    requestAnimationFrame(function() { setTimeout(go, 0); });
    setTimeout(go, 250);  // a hidden tab has no frames
  });
});

void tellPage(int code, const std::string& why) {
  EM_ASM({ if (Module.txStopped) Module.txStopped($0, UTF8ToString($1)); }, code, why.c_str());
}

}  // namespace

int runPage(std::span<const std::string> args) {
  host::ParsedOptions parsed = host::parseOptions(args);
  if (!parsed.ok()) {
    tellPage(2, parsed.error);
    return 2;
  }
  host::Options o = parsed.options;
  std::vector<host::ScriptLine> lines;
  if (!o.script.empty()) {
    auto text = readFile(o.script);
    if (!text) {
      tellPage(2, "cannot read the script");
      return 2;
    }
    host::ParsedScript s = host::parseScript(*text);
    if (s.error) {
      tellPage(1, "script line " + std::to_string(s.error->lineNo) + ": " + s.error->message);
      return 1;
    }
    lines = std::move(s.lines);
  }
  if (!o.hasDrive('A')) o.drives.insert(o.drives.begin(), host::DriveOption{'A', kStoredDriveA});
  for (const auto& d : o.drives) {
    if (d.letter != 'A') continue;
    g_driveA = d.folder;
    std::error_code ec;
    // The stored drive is filled on the first visit, and a fill cut short (the page
    // closed, the storage full) is completed by the next.
    if (!fs::exists(d.folder, ec) || (d.folder == kStoredDriveA && !tools::defaultDriveFilled(d.folder))) {
      tx_web_drawing_drive();
      try {
        const tools::DriveReport r = tools::makeDefaultDrive(
            d.folder, o.language == host::Language::English ? tools::DriveLanguage::kEnglish : tools::DriveLanguage::kJapanese);
        EM_ASM({ if (Module.txDrawing) Module.txDrawing(false); });
        if (!r.ok()) {
          tellPage(2, "cannot make drive A: " + r.failures.front());
          return 2;
        }
      } catch (const std::exception& e) {
        tellPage(2, std::string("cannot make drive A: ") + e.what());
        return 2;
      }
    }
  }

  // The page takes no clock from its script: --clock, else the host's time.
  const machine::MachineConfig config = host::machineConfig(o, std::nullopt, false);

  int code = 0;
  std::string failure;
  {
    machine::Machine m(config);
    host::registerPrograms(m);
    std::unique_ptr<host::ScriptPlayer> player;
    if (!lines.empty()) player = std::make_unique<host::ScriptPlayer>(m, std::move(lines));
    WebHost host(o.volume.value_or(50), o.mouseMode.value_or(host::MouseMode::Auto));
    host.attach(m, player.get(), nullptr);
    m.setHost(&host);
    g_machine = &m;
    g_host = &host;
    code = m.run(o.commands);
    g_host = nullptr;
    g_answer = host::textDump(m);
    host.showLast();
    g_machine = nullptr;
    m.setHost(nullptr);
    if (player) failure = player->failure();
  }
  if (!failure.empty()) std::cerr << "tesserix: " << failure << "\n";
  tellPage(code, failure);
  return code;
}

}  // namespace tx::web

using namespace tx;

extern "C" {

// The text screen as the text dump has it: of the running machine, or as the run left it.
EMSCRIPTEN_KEEPALIVE const char* tx_web_screen_text() {
  if (web::g_machine) web::g_answer = host::textDump(*web::g_machine);
  return web::g_answer.c_str();
}

// How often the running program has polled and found no key: the page's tests wait for
// it to move on after a key, so they type no faster than the program reads.
EMSCRIPTEN_KEEPALIVE double tx_web_idle_polls() { return web::g_host ? double(web::g_host->idlePolls()) : -1; }

// Text composed with the browser's input method, typed into the machine at its next poll.
EMSCRIPTEN_KEEPALIVE void tx_web_type_text(const char* utf8) {
  if (web::g_host && utf8) web::g_host->typeText(utf8);
}

// A finger on the screen (WebHost::touch).
EMSCRIPTEN_KEEPALIVE void tx_web_touch(int kind, int x, int y, int button) {
  if (web::g_host) web::g_host->touch(kind, x, y, button);
}

// A key of the page's own key strip, by its PC-98 key number.
EMSCRIPTEN_KEEPALIVE void tx_web_key(int scan, int down, int repeat) {
  if (web::g_host && scan >= 0 && scan < 0x80) web::g_host->pageKey(uint8_t(scan), down != 0, repeat != 0);
}

// A picture the page decoded (RGBA, row by row) made into a puzzle on drive A with the
// desktop importer's settings: the largest centred square, 16 colours, the dither asked
// for (0 Floyd-Steinberg, 1 ordered, 2 none), under a DOS name from `name` that no file
// of the drive has yet. The answer: "made NAME.GR4", or "error: why".
EMSCRIPTEN_KEEPALIVE const char* tx_web_import(const uint8_t* rgba, int width, int height, int dither,
                                               const char* name) {
  auto answer = [](const std::string& s) -> const char* {
    web::g_answer = s;
    return web::g_answer.c_str();
  };
  if (width < 1 || height < 1 || width > 20000 || height > 20000) return answer("error: not a picture");
  tools::RgbImage img = tools::RgbImage::blank(width, height);
  const size_t n = size_t(width) * size_t(height);
  for (size_t i = 0; i < n; ++i) {
    // Transparency over black, as the desktop decoder lays it.
    const unsigned a = rgba[4 * i + 3];
    for (int c = 0; c < 3; ++c) img.rgb[3 * i + size_t(c)] = uint8_t((rgba[4 * i + size_t(c)] * a + 127) / 255);
  }
  tools::ImportOptions o;
  o.drive = web::g_driveA;
  o.dither = dither == 1 ? tools::Dither::kOrdered : dither == 2 ? tools::Dither::kNone : tools::Dither::kFloydSteinberg;
  std::string stem = std::filesystem::path(name ? name : "").stem().string();
  const std::string first = game::dosBaseName(stem);
  std::string base = first;
  std::error_code ec;
  auto taken = [&](const std::string& b) {
    for (const auto& e : std::filesystem::directory_iterator(o.drive, ec)) {
      std::string f = e.path().filename().string();
      for (char& c : f)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      if (f == b + ".GR4") return true;
    }
    return false;
  };
  for (int k = 2; taken(base) && k < 1000; ++k) {
    const std::string digits = std::to_string(k);
    base = first.substr(0, 8 - digits.size()) + digits;
  }
  tools::ImportResult r = tools::importPicture(img, base, o);
  if (!r.ok) return answer("error: " + r.error);
  return answer("made " + base + ".GR4");
}

}  // extern "C"
