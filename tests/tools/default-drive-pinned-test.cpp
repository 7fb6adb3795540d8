// The default drive pinned to its bytes: the desktop and the page draw it each with its
// own compiler and maths library, and a last bit that comes out otherwise on one of them
// (a libm, float contraction) gives two different drives. This fails natively; the web
// test's comparison of the drives the node runner and the desktop make catches the page.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <span>
#include <tuple>

#include "tools/default-content.h"

namespace tx::tools {
namespace {

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325u;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3u;
  return h;
}

struct Pinned {
  const char* name;
  uint64_t digest;
};

// Printed by this test when they differ, from a drive checked to be the same natively and
// under node (make web-test); remade only when the drive is meant to change.
constexpr Pinned kJapanese[] = {
    {"FRACTAL.DAT", 0x99b7f2e52ac8ac7fu},
    {"FRACTAL.GR4", 0xd804629dba18f0aeu},
    {"GAMEN1.DAT", 0x68b565b0f597f96fu},
    {"GAMEN2.DAT", 0x925461df6584463du},
    {"HARBOUR.DAT", 0x325209db4df8dac1u},
    {"HARBOUR.GR4", 0x41bac92630513005u},
    {"KORVIN.PIC", 0x31177c5ac99c9103u},
    {"LAKE.B1", 0xae2da8963f597e7bu},
    {"LAKE.E1", 0xdd07901e1473275du},
    {"LAKE.G1", 0x690c7d504ca73f6bu},
    {"LAKE.R1", 0xe93123f22fd9eb8du},
    {"LAKE.RGB", 0x206ab992b9713a72u},
    {"MAP.DAT", 0x3abc6587ea192809u},
    {"MAP.GR4", 0x6fb3593d4347b3efu},
    {"MARBLES.B1", 0xe4b3ec84cf67962du},
    {"MARBLES.E1", 0xc2a4d673030883abu},
    {"MARBLES.G1", 0x8e52b268b6338214u},
    {"MARBLES.PAL", 0xc424fecf7b93a38bu},
    {"MARBLES.R1", 0xa88bd9b81eaf7220u},
    {"MOSAIC.DAT", 0x36cc34ded3a47633u},
    {"MOSAIC.GR4", 0xdf364bf64fe62f2au},
    {"STILLIFE.DAT", 0x261d8eed76340633u},
    {"STILLIFE.GR4", 0x6ece5ca36acf5f9au},
    {"SUNSET.DAT", 0xad9f57431e200254u},
    {"SUNSET.GR4", 0xbecabed9f085d8eeu},
    {"TRAINING.BKT", 0x88ff1bed24ec9ab3u},
    {"TRAINING.DAT", 0x42517935948627d4u},
    {"TRAINING.GRT", 0x79f0e7bfd0edebbcu},
};
constexpr Pinned kEnglish[] = {
    {"FRACTAL.DAT", 0xbca282be0c65ac8cu},
    {"FRACTAL.GR4", 0xd804629dba18f0aeu},
    {"GAMEN1.DAT", 0x68b565b0f597f96fu},
    {"GAMEN2.DAT", 0x925461df6584463du},
    {"HARBOUR.DAT", 0xfde6a52cafb57914u},
    {"HARBOUR.GR4", 0x41bac92630513005u},
    {"KORVIN.PIC", 0x31177c5ac99c9103u},
    {"LAKE.B1", 0xae2da8963f597e7bu},
    {"LAKE.E1", 0xdd07901e1473275du},
    {"LAKE.G1", 0x690c7d504ca73f6bu},
    {"LAKE.R1", 0xe93123f22fd9eb8du},
    {"LAKE.RGB", 0x206ab992b9713a72u},
    {"MAP.DAT", 0x403d209980858224u},
    {"MAP.GR4", 0x6fb3593d4347b3efu},
    {"MARBLES.B1", 0xe4b3ec84cf67962du},
    {"MARBLES.E1", 0xc2a4d673030883abu},
    {"MARBLES.G1", 0x8e52b268b6338214u},
    {"MARBLES.PAL", 0xc424fecf7b93a38bu},
    {"MARBLES.R1", 0xa88bd9b81eaf7220u},
    {"MOSAIC.DAT", 0x698692cb01c2ebf1u},
    {"MOSAIC.GR4", 0xdf364bf64fe62f2au},
    {"STILLIFE.DAT", 0xd747a2adfb796b3du},
    {"STILLIFE.GR4", 0x6ece5ca36acf5f9au},
    {"SUNSET.DAT", 0x14afb632dfb12ba2u},
    {"SUNSET.GR4", 0xbecabed9f085d8eeu},
    {"TRAINING.BKT", 0x88ff1bed24ec9ab3u},
    {"TRAINING.DAT", 0x283fe199a2810016u},
    {"TRAINING.GRT", 0x79f0e7bfd0edebbcu},
};

TEST(DefaultDrivePinned, EveryFileInEitherLanguageHasItsPinnedBytes) {
  for (auto [language, pinned, tag] : {std::tuple{DriveLanguage::kJapanese, std::span<const Pinned>(kJapanese), "ja"},
                                       std::tuple{DriveLanguage::kEnglish, std::span<const Pinned>(kEnglish), "en"}}) {
    std::map<std::string, uint64_t> want;
    for (const Pinned& p : pinned) want[p.name] = p.digest;
    std::map<std::string, uint64_t> got;
    for (const DriveFile& f : defaultDriveFiles(language)) got[f.name] = fnv1a(f.bytes);
    EXPECT_EQ(got, want) << tag;
    if (got != want) {
      std::printf("%s, as this build draws it:\n", tag);
      for (const auto& [name, digest] : got) std::printf("{\"%s\", 0x%016" PRIx64 "u},\n", name.c_str(), digest);
    }
  }
}

}  // namespace
}  // namespace tx::tools
