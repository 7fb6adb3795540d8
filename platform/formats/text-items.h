#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tx::game {

// The item grammar of the game's sequential text files, over the bytes of a whole file;
// the game's runtime, the codecs and the tools all read and write through this one.
//
// A line end is CR LF; a lone CR or LF is taken as one too. The end is reached when no
// byte remains.
// A text item skips leading spaces and runs to the next comma or line end, which is
// consumed and not part of it. One that begins with a double quote runs to the closing
// quote (or the end); spaces and one comma or line end right after that quote belong to
// it, anything else begins the next item.
// A number item skips spaces and line ends; the number is an optional "-" and at least
// one digit, ended by a space, comma or line end (or the end). A word that is anything
// else is not a number. After a space, the spaces and one comma or line end that follow
// belong to the item, so the file is at its end after the last item of its last line.
struct NumberItem {
  // kEnd: no number item remains. kNotNumber: the word read was not a number;
  // kOverflow: it was, but outside 32 bits. Both move past the word.
  enum Status { kOk, kEnd, kNotNumber, kOverflow };
  Status status = kEnd;
  int32_t value = 0;
};

class ItemReader {
 public:
  // The reader keeps a view of the bytes, so they must outlive it (a temporary may not).
  explicit ItemReader(std::string_view bytes, size_t pos = 0) : s_(bytes), pos_(pos < bytes.size() ? pos : bytes.size()) {}
  explicit ItemReader(std::string&&, size_t = 0) = delete;
  bool atEnd() const { return pos_ >= s_.size(); }
  // Where the next item begins, so a reader can be taken up again over the same bytes.
  size_t pos() const { return pos_; }
  // nullopt when no byte remains.
  std::optional<std::string> textItem();
  NumberItem numberItem();

 private:
  void takeLineEnd();
  void takeDelimiter();
  std::string_view s_;
  size_t pos_ = 0;
};

// A number item as it is written: "-" or a space, the digits, one space.
std::string numberItemText(int32_t value);

// A text file built item by item, as the game writes one.
class ItemWriter {
 public:
  ItemWriter& text(std::string_view t) {
    out_ += t;
    return *this;
  }
  ItemWriter& number(int32_t v) {
    out_ += numberItemText(v);
    return *this;
  }
  ItemWriter& lineEnd() {
    out_ += "\r\n";
    return *this;
  }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

}  // namespace tx::game
