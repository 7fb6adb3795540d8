// A file that another hand takes away after DOS has listed it: the listing still shows
// it, the call that needs it finds nothing, and nothing else on the drive is touched.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "support/dos-fixture.h"
#include "machine/dos/host-files.h"

namespace tx::machine::testing {
namespace {

class VanishingFileTest : public DosTest {
 protected:
  std::vector<std::string> listed(const std::string& pattern) {
    std::vector<std::string> out;
    for (auto f = dos().findFirst(pattern); f.ok(); f = dos().findNext()) out.push_back(f.value.name);
    return out;
  }
  HostFiles::Faults& faults() { return dos().hostFiles().faults; }
};

TEST_F(VanishingFileTest, TheListedFileIsGoneWhenItIsNeeded) {
  struct Case {
    const char* what;
    std::function<DosError(Dos&)> call;
  } cases[] = {
      {"open for reading", [](Dos& d) { auto r = d.open("GONE.DAT", 0); if (r.ok()) d.close(r.value); return r.error; }},
      {"open for writing", [](Dos& d) { auto r = d.open("GONE.DAT", 2); if (r.ok()) d.close(r.value); return r.error; }},
      {"remove", [](Dos& d) { return d.remove("GONE.DAT"); }},
      {"rename", [](Dos& d) { return d.rename("GONE.DAT", "NEW.DAT"); }},
  };
  for (const auto& c : cases) {
    writeHost(driveA / "GONE.DAT", "gone");
    writeHost(driveA / "STAY.DAT", "stay");
    faults().vanishing = {"gone.dat"};  // matched without regard to case
    EXPECT_EQ(listed("*.DAT"), (std::vector<std::string>{"GONE.DAT", "STAY.DAT"})) << c.what;
    EXPECT_EQ(c.call(dos()), DosError::FileNotFound) << c.what;
    EXPECT_FALSE(fs::exists(driveA / "GONE.DAT")) << c.what;
    EXPECT_FALSE(fs::exists(driveA / "NEW.DAT")) << c.what;
    EXPECT_EQ(readHost(driveA / "STAY.DAT"), "stay") << c.what;
    EXPECT_EQ(listed("*.DAT"), std::vector<std::string>{"STAY.DAT"}) << c.what;
    EXPECT_TRUE(faults().vanishing.empty()) << c.what << ": a file vanishes once";
    // Made again under the same name, it is a file like any other.
    auto h = dos().create("GONE.DAT");
    ASSERT_TRUE(h.ok()) << c.what;
    dos().close(h.value);
    auto o = dos().open("GONE.DAT", 0);
    EXPECT_TRUE(o.ok()) << c.what;
    if (o.ok()) dos().close(o.value);
    fs::remove(driveA / "GONE.DAT");
  }
}

TEST_F(VanishingFileTest, AFileJustWrittenCanVanishBeforeItIsUsed) {
  faults().vanishing = {"FRESH.DAT"};
  auto h = dos().create("FRESH.DAT");
  ASSERT_TRUE(h.ok()) << "creating is not using";
  const std::string text = "fresh";
  EXPECT_EQ(dos().write(h.value, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())).value,
            5);
  dos().close(h.value);
  EXPECT_EQ(listed("FRESH.DAT"), std::vector<std::string>{"FRESH.DAT"});
  EXPECT_EQ(dos().rename("FRESH.DAT", "FINAL.DAT"), DosError::FileNotFound);
  EXPECT_TRUE(listed("*.DAT").empty());
  EXPECT_TRUE(faults().vanishing.empty());
}

}  // namespace
}  // namespace tx::machine::testing
