// The default puzzles' introductions, apart from their pictures: the web build, which
// takes the pictures in ready-made, writes them in either language too.
#include "machine/charset/charset.h"
#include "pictures/formats/intro-file.h"
#include "tools/default-content.h"

namespace tx::tools {

namespace {

// Each line is turned from UTF-8 into Shift-JIS before encodeIntro gets it, so the file is laid
// out from the bytes it will hold. The result is copied because DriveFile keeps bytes, not text.
std::vector<uint8_t> introBytes(const std::vector<std::string>& utf8Lines) {
  std::vector<std::string> lines;
  for (const std::string& l : utf8Lines) lines.push_back(machine::utf8ToSjis(l));
  const std::string text = game::encodeIntro(lines);
  return {text.begin(), text.end()};
}

}  // namespace

// Gives one file for each table entry, in table order and in one language. makeDefaultDrive also
// calls this for the other language and compares bytes to recognise introductions it leaves in
// place, so equal calls must give equal bytes.
std::vector<DriveFile> defaultIntroductions(DriveLanguage language) {
  struct Intro {
    const char* base;
    std::vector<std::string> japanese, english;
  };
  // Each base must equal a name given to addPuzzle in defaultDriveFiles, which looks for that name
  // with .DAT; an entry without such a puzzle is not put on the drive.
  static const std::vector<Intro> kIntros = {
      {"STILLIFE",
       {"光と影を追いかけて描いた静物画です。", "鏡の球に部屋の中が映っています。"},
       {"A still life of light and shadow.", "A mirror ball reflects the room."}},
      {"SUNSET",
       {"夕焼けに染まる山並みと静かな湖。", "日が沈む前に完成させましょう。"},
       {"Red mountains and a quiet lake.", "Finish before the sun sets!"}},
      {"FRACTAL",
       {"マンデルブロ集合の谷間を拡大しました。", "どこまでも続く渦巻き模様です。"},
       {"A valley of the Mandelbrot set.", "Spirals that go on forever."}},
      {"HARBOUR",
       {"夜の港町。窓の明かりが水面に揺れます。", "灯台が今夜も船を見守っています。"},
       {"Night harbour: window lights on water.", "A lighthouse guards the ships."}},
      {"MOSAIC",
       {"小さな石を並べて作ったモザイクの床。", "四つの隅の模様はみな違います。"},
       {"A mosaic floor of small stones.", "All four corners differ."}},
      {"MAP",
       {"どこかの海に浮かぶ島の古い地図。", "等高線と街道をたどってみて下さい。"},
       {"An old map of an island at sea.", "Follow its contours and roads."}},
      {"TRAINING", {"練習用のパズルです。", "青空に熱気球が浮かんでいます。"}, {"A practice puzzle.", "Balloons in a blue sky."}},
  };
  std::vector<DriveFile> out;
  for (const Intro& i : kIntros)
    out.push_back({std::string(i.base) + ".DAT",
                   introBytes(language == DriveLanguage::kEnglish ? i.english : i.japanese)});
  return out;
}

}  // namespace tx::tools
