/*
 * Turns introduction lines into CR LF text and back; the writer emits every line it is given,
 * while the reader stops at kIntroMaxLines or when the items run out.
 */
#include "pictures/formats/intro-file.h"

#include "platform/formats/text-items.h"

namespace tx::game {

std::string encodeIntro(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::vector<std::string> parseIntro(std::string_view bytes) {
  ItemReader in(bytes);
  std::vector<std::string> lines;
  while (lines.size() < kIntroMaxLines) {
    auto item = in.textItem();
    if (!item) break;
    lines.push_back(*item);
  }
  return lines;
}

}  // namespace tx::game
