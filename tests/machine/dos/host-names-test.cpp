// Host file names as a drive shows them: UTF-8 names in their Shift-JIS form, legacy
// Shift-JIS names as they are, one host file behind each DOS name, and every host file
// the drive cannot show told in the trace.
#include "machine/dos/host-names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/dos-fixture.h"

namespace tx::machine::testing {
namespace {

// 日本 and テスト in Shift-JIS.
const std::string kNihon = "\x93\xFA\x96\x7B";
const std::string kTesuto = "\x83\x65\x83\x58\x83\x67";

TEST(HostNames, WhatEachHostNameShowsAs) {
  struct Case {
    std::string host;
    std::optional<std::string> dos;
  } cases[] = {
      {"FLOWER.GR4", "FLOWER.GR4"},
      {"flower.gr4", "FLOWER.GR4"},
      {"日本.GR4", kNihon + ".GR4"},
      {"日本.gr4", kNihon + ".GR4"},
      {kNihon + ".GR4", kNihon + ".GR4"},    // named in Shift-JIS by an older tool
      {"ﾃｽﾄ.DAT", "\xC3\xBD\xC4.DAT"},       // half-width katakana
      {"テスト.DAT", kTesuto + ".DAT"},
      {"café.gr4", std::nullopt},            // é has no Shift-JIS form: not shown as bytes
      {"\xF0\x9F\x98\x80.GR4", std::nullopt},  // nor has an emoji
      {"日本語のなまえ.GR4", std::nullopt},     // 14 bytes in Shift-JIS
      {"my photo.gr4", std::nullopt},
      {".hidden", std::nullopt},
      {"CON.GR4", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dosname::fromHost(c.host), c.dos) << c.host;
}

TEST(HostNames, ANewFileIsNamedSoThatItShowsUnderItsDosNameAgain) {
  struct Case {
    std::string dos;
    std::optional<std::string> host;
  } cases[] = {
      {"FLOWER.GR4", "FLOWER.GR4"},
      {kNihon + ".GR4", "日本.GR4"},
      {"\xC3\xBD\xC4.DAT", "ﾃｽﾄ.DAT"},
      {"\x83\x5C.TXT", "ソ.TXT"},
      // An NEC-selected IBM character: its UTF-8 form reads back as the IBM code FA5Ch,
      // so the file is made in Shift-JIS bytes, which read back as themselves.
      {"\xED\x40.TXT", "\xED\x40.TXT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dosname::hostNameFor(c.dos), c.host) << c.dos;
    ASSERT_TRUE(c.host);
    EXPECT_EQ(dosname::fromHost(*c.host), c.dos) << c.dos;
  }
}

TEST(HostNames, TraceQuotesAHostNameWithoutBreakingTheLine) {
  EXPECT_EQ(dosname::quotedHostName("my photo.gr4"), "\"my photo.gr4\"");
  EXPECT_EQ(dosname::quotedHostName("café\n\"x\"\\"), "\"café\\x0A\\x22x\\x22\\x5C\"");
  EXPECT_EQ(dosname::quotedHostName("\x93\xFA.GR4\xFF"), "\"\\x93\\xFA.GR4\\xFF\"");
}

class DosHostNamesTest : public DosTest {
 protected:
  std::string readFile(const std::string& name) {
    auto h = dos().open(name, 0);
    EXPECT_TRUE(h.ok()) << name;
    if (!h.ok()) return "";
    std::vector<uint8_t> buf(64);
    auto r = dos().read(h.value, buf);
    dos().close(h.value);
    return std::string(buf.begin(), buf.begin() + r.value);
  }
  std::vector<Dos::FindEntry> list(const std::string& pattern) {
    std::vector<Dos::FindEntry> out;
    for (auto f = dos().findFirst(pattern); f.ok(); f = dos().findNext()) out.push_back(f.value);
    return out;
  }
  std::vector<std::string> names(const std::string& pattern) {
    std::vector<std::string> out;
    for (const auto& e : list(pattern)) out.push_back(e.name);
    return out;
  }
  std::vector<std::string> unshownInTrace() const {
    std::vector<std::string> out;
    for (const auto& l : host.trace)
      if (l.rfind("unshown ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(DosHostNamesTest, AUtf8NameShowsAndOpensInShiftJis) {
  writeHost(driveA / "日本.gr4", "nihon");
  writeHost(driveA / (kTesuto + ".DAT"), "legacy");
  EXPECT_EQ(names("*.GR4"), std::vector<std::string>{kNihon + ".GR4"});
  EXPECT_EQ(readFile(kNihon + ".GR4"), "nihon");
  EXPECT_EQ(readFile(kTesuto + ".DAT"), "legacy");

  // Written again under their DOS names, both stay the host files they were.
  for (const std::string& name : {kNihon + ".GR4", kTesuto + ".DAT"}) {
    auto h = dos().create(name);
    ASSERT_TRUE(h.ok()) << name;
    dos().write(h.value, bytes("again"));
    dos().close(h.value);
  }
  auto r = dos().createReplacement(kNihon + ".GR4");
  ASSERT_TRUE(r.ok());
  dos().write(r.value, bytes("replaced"));
  ASSERT_EQ(dos().commitReplacement(r.value), DosError::None);
  EXPECT_EQ(hostNames(driveA), (std::vector<std::string>{kTesuto + ".DAT", "日本.gr4"}));
  EXPECT_EQ(readHost(driveA / "日本.gr4"), "replaced");
  EXPECT_EQ(readHost(driveA / (kTesuto + ".DAT")), "again");

  // A new file with Shift-JIS characters is made in UTF-8, as the host's programs show it,
  // and so is the new name of one renamed.
  auto n = dos().create(kTesuto + ".TXT");
  ASSERT_TRUE(n.ok());
  dos().close(n.value);
  EXPECT_TRUE(fs::is_regular_file(driveA / "テスト.TXT"));
  ASSERT_EQ(dos().rename(kTesuto + ".TXT", kNihon + ".TXT"), DosError::None);
  EXPECT_TRUE(fs::is_regular_file(driveA / "日本.TXT"));
  EXPECT_EQ(dos().remove(kNihon + ".TXT"), DosError::None);
  EXPECT_FALSE(fs::exists(driveA / "日本.TXT"));
}

// Two host files under one DOS name: it shows once, read-only, and nothing done under
// that name can lose either file or bring the other out in its place.
TEST_F(DosHostNamesTest, OneDosNameForSeveralHostFilesLosesNoneAndRevealsNone) {
  struct Case {
    const char* label;
    std::vector<std::string> files;  // the first is the one shown
  } cases[] = {
      {"upper and lower case", {"FRACTAL.GR4", "fractal.gr4"}},
      {"two mixed cases", {"Fractal.gr4", "fractal.GR4"}},
      {"UTF-8 and Shift-JIS", {kNihon + ".GR4", "日本.GR4"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(driveA);
    fs::create_directories(driveA);
    for (size_t i = 0; i < c.files.size(); ++i) writeHost(driveA / c.files[i], "file " + std::to_string(i));
    const std::string name = *dosname::fromHost(c.files[0]);
    const auto before = tree();

    const auto shown = list("*.GR4");
    ASSERT_EQ(shown.size(), 1u) << c.label;
    EXPECT_EQ(shown[0].name, name) << c.label;
    EXPECT_TRUE(shown[0].attributes & 0x01) << c.label << ": shown read-only";
    EXPECT_EQ(readFile(name), "file 0") << c.label;

    EXPECT_EQ(dos().remove(name), DosError::AccessDenied) << c.label;
    EXPECT_EQ(dos().create(name).error, DosError::AccessDenied) << c.label;
    EXPECT_EQ(dos().createReplacement(name).error, DosError::AccessDenied) << c.label;
    EXPECT_EQ(dos().open(name, 2).error, DosError::AccessDenied) << c.label;
    EXPECT_EQ(dos().rename(name, "OTHER.GR4"), DosError::AccessDenied) << c.label;
    EXPECT_EQ(tree(), before) << c.label;

    // Once one of them is gone on the host, the other is a file like any other.
    fs::remove(driveA / c.files[0]);
    EXPECT_EQ(readFile(name), "file 1") << c.label;
    EXPECT_EQ(dos().remove(name), DosError::None) << c.label;
    EXPECT_TRUE(names("*.*").size() == 2) << c.label;  // the built-in programs alone
  }
}

TEST_F(DosHostNamesTest, EveryHostFileTheDriveCannotShowIsToldOnce) {
  writeHost(driveA / "my photo.gr4", "x");
  writeHost(driveA / "café.gr4", "x");
  writeHost(driveA / "FRACTAL.GR4", "x");
  writeHost(driveA / "fractal.gr4", "x");
  writeHost(driveA / "bad\nname", "x");
  writeHost(driveA / ".hidden", "x");
  writeHost(driveA / "SHOWN.GR4", "x");
  const std::vector<std::string> told = {
      "unshown A: \"bad\\x0Aname\" (not an 8.3 name)",
      "unshown A: \"café.gr4\" (a character without a Shift-JIS form)",
      "unshown A: \"fractal.gr4\" (the same DOS name as \"FRACTAL.GR4\", shown read-only)",
      "unshown A: \"my photo.gr4\" (not an 8.3 name)",
  };
  EXPECT_EQ(names("*.GR4"), (std::vector<std::string>{"FRACTAL.GR4", "SHOWN.GR4"}));
  EXPECT_EQ(unshownInTrace(), told);
  // Read again after a change, the listing tells nothing twice; a new one is told.
  writeHost(driveA / "another one.dat", "x");
  EXPECT_EQ(names("*.GR4").size(), 2u);
  auto more = told;
  more.insert(more.begin(), "unshown A: \"another one.dat\" (not an 8.3 name)");
  std::sort(more.begin(), more.end());
  auto got = unshownInTrace();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, more);
}

}  // namespace
}  // namespace tx::machine::testing
