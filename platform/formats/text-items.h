#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tx::game {

// The item grammar of the game's sequential text files, over the bytes of a whole file.
// A text item skips leading spaces and runs to the next comma or line end (consumed, not
// part of it); one that begins with a double quote runs to the closing quote. A number
// item skips spaces and line ends and reads an optional "-" and digits, ending at a
// space, comma or line end. A line end is CR LF (a lone CR or LF is taken as one too).
struct NumberItem {
  enum Status { kOk, kEnd, kNotNumber };
  Status status = kEnd;
  int32_t value = 0;
};

class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : s_(bytes) {}
  bool atEnd() const { return pos_ >= s_.size(); }
  // nullopt when no byte remains.
  std::optional<std::string> textItem();
  // kNotNumber for a word that is not a decimal number in 32-bit range (it is skipped).
  NumberItem numberItem();

 private:
  void skipLineEnd();
  std::string_view s_;
  size_t pos_ = 0;
};

// A number item as the game writes it: "-" or a space, the digits, one space.
std::string numberItemText(int32_t value);

}  // namespace tx::game
