// The game's sequential text files (the item grammar, introduction lines), screen files
// and plane files. Every read of an item must move on or report the end, so that no
// reading loop can spin on a file.
#include <string>

#include "fuzz/fuzz-target.h"
#include "fuzz/game-rig.h"
#include "fuzz/input.h"
#include "pictures/formats/intro-file.h"
#include "pictures/formats/screen-files.h"
#include "platform/formats/text-items.h"

namespace tx::fuzz {

namespace {

// Items in the order the input's first bytes pick, until the end; each read must take
// at least one byte, and a reader taken up again where another stood reads on alike.
void readItems(std::string_view text, uint32_t order) {
  game::ItemReader reader(text);
  size_t reads = 0;
  for (int i = 0; !reader.atEnd(); ++i) {
    require(++reads <= text.size() + 1, "items: a read did not move on");
    const size_t was = reader.pos();
    game::ItemReader again(text, was);
    if (order >> (i % 32) & 1) {
      const auto item = reader.textItem();
      if (!item) break;
      require(again.textItem() == item, "items: a text item read twice differs");
    } else {
      const game::NumberItem n = reader.numberItem();
      if (n.status == game::NumberItem::kEnd) break;
      const game::NumberItem m = again.numberItem();
      require(m.status == n.status && m.value == n.value, "items: a number item read twice differs");
    }
    require(reader.pos() > was && reader.pos() <= text.size(), "items: a read took nothing or ran past the end");
    require(again.pos() == reader.pos(), "items: a reader taken up again stands elsewhere");
  }
}

// The same through the runtime's files, as the game reads a text file: until AtEnd.
void readThroughFile(std::span<const uint8_t> file, uint32_t order) {
  GameRig rig;
  rig.writeFile("FUZZ.TXT", file);
  runsToEnd([&] {
    rig.p.ArmTrap([](int) {});
    rig.p.OpenTextIn("FUZZ.TXT");
    size_t reads = 0;
    for (int i = 0; !rig.p.AtEnd() && rig.p.lastError() == 0; ++i) {
      require(++reads <= file.size() + 1, "file items: AtEnd never came");
      if (order >> (i % 32) & 1)
        rig.p.ReadTextItem();
      else
        rig.p.ReadNumberItem();
    }
    rig.p.CloseAll();
    rig.p.DisarmTrap();
  });
}

}  // namespace

void runTextFiles(std::span<const uint8_t> input) {
  Input in(input);
  const uint32_t order = uint32_t(in.u16()) | uint32_t(in.u16()) << 16;
  const auto file = in.rest();
  const std::string text = asText(file);
  readItems(text, order);
  readThroughFile(file, order);

  require(game::parseIntro(text).size() <= game::kIntroMaxLines, "intro: more than three lines");

  const auto half = file.size() / 2;
  const game::PlaneImage screen = game::decodeScreenFiles(file.first(half), file.subspan(half));
  require(screen.width == 640 && screen.height == 400, "screen files: not a whole screen");
  for (const auto& plane : screen.plane) require(plane.size() == game::kPlaneBytes, "screen files: plane size");
  std::vector<uint8_t> plane(game::kPlaneBytes, 0xA5);
  game::loadPlaneFile(file, plane);
  require(plane.size() == game::kPlaneBytes, "plane file: plane size changed");
}

std::vector<Bytes> seedsTextFiles() {
  auto with = [](uint32_t order, const std::string& text) {
    Bytes b{uint8_t(order), uint8_t(order >> 8), uint8_t(order >> 16), uint8_t(order >> 24)};
    b.insert(b.end(), text.begin(), text.end());
    return b;
  };
  return {with(0x1, "ABC.GR4\r\n" + game::numberItemText(9) + game::numberItemText(-2) + "\r\n"),
          with(0x0, " 1  2  3 \r\n 4 ,5\r\n"), with(0x7, game::encodeIntro({"one", "\"two, quoted\"", "three"})),
          with(0x2, "\"unterminated\r\n-\r\n- 7")};
}

}  // namespace tx::fuzz
