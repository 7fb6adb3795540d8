#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "support/machine-fixture.h"
#include "machine/machine.h"

namespace tx::machine::testing {

namespace fs = std::filesystem;

// A machine whose drive A and B are fresh host folders and C has no medium, beside a
// folder "outside" that no DOS name may reach. A program waiting for a key that never
// comes powers the machine off (code 99), so no test can hang.
class DosTest : public ::testing::Test {
 protected:
  DosTest() {
    std::string tmpl = (fs::temp_directory_path() / "tx-dos-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    driveA = root / "a";
    driveB = root / "b";
    outside = root / "outside";
    fs::create_directories(driveA);
    fs::create_directories(driveB);
    fs::create_directories(outside);
    writeHost(outside / "SECRET.TXT", "secret");
    writeHost(root / "SECRET.TXT", "secret");
  }
  ~DosTest() override {
    m.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Builds the machine; tests may change config first.
  void boot() {
    config.mouse = MouseKind::None;
    config.drives = {{'A', driveA}, {'B', driveB}, {'C', {}}};
    m = std::make_unique<Machine>(config);
    m->setHost(&host);
    host.onPollFn = [](bool idle) {
      if (idle) throw PowerOff{99};
    };
  }
  void SetUp() override { boot(); }

  Dos& dos() { return m->dos; }

  static void writeHost(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  // A string's bytes, as DOS writes take them.
  static std::span<const uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }
  static std::string readHost(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Every entry below root, as relative paths, to show nothing outside a drive changed.
  std::set<std::string> tree() const {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
      out.insert(fs::relative(e.path(), root).string() + ":" +
                 (e.is_regular_file() ? std::to_string(e.file_size()) : "-"));
    return out;
  }
  std::vector<std::string> hostNames(const fs::path& dir) const {
    std::set<std::string> s;
    for (auto& e : fs::directory_iterator(dir)) s.insert(e.path().filename().string());
    return {s.begin(), s.end()};
  }

  // A block of emulated memory for INT 21h buffers.
  uint16_t scratch() {
    if (!scratch_) scratch_ = dos().allocate(0x200).value;
    return scratch_;
  }
  void putString(uint16_t seg, uint16_t off, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) m->memory.write8(seg, uint16_t(off + i), uint8_t(s[i]));
    m->memory.write8(seg, uint16_t(off + s.size()), 0);
  }
  std::string getString(uint16_t seg, uint16_t off, size_t max = 128) {
    std::string s;
    for (size_t i = 0; i < max; ++i) {
      uint8_t c = m->memory.read8(seg, uint16_t(off + i));
      if (!c) break;
      s += char(c);
    }
    return s;
  }
  Regs& regs() { return m->cpu.regs; }
  void int21() { m->cpu.interrupt(0x21); }

  // One row of the text screen as characters, trailing blanks removed.
  std::string row(int r) const {
    std::string s;
    for (int c = 0; c < TextScreen::kCols; ++c) s += char(m->text.word(r, c) & 0xFF);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
  }
  std::vector<std::string> screen() const {
    std::vector<std::string> out;
    for (int r = 0; r < TextScreen::kRows; ++r) out.push_back(row(r));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }

  fs::path root, driveA, driveB, outside;
  MachineConfig config;
  RecordingHost host;
  std::unique_ptr<Machine> m;

 private:
  uint16_t scratch_ = 0;
};

}  // namespace tx::machine::testing
