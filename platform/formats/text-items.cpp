/*
 * Splits the bytes of a text file into text and number items and formats numbers for writing. Both
 * readers advance one shared position, so items must be read in the order they were written. A
 * text item consumes its line end, while a number item leaves it for the next read to deal with.
 */
#include "platform/formats/text-items.h"

namespace tx::game {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool endsNumber(char c) { return c == ' ' || c == ',' || isLineEnd(c); }
}  // namespace

void ItemReader::skipLineEnd() {
  if (pos_ < s_.size() && s_[pos_] == '\r') ++pos_;
  if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
}

std::optional<std::string> ItemReader::textItem() {
  while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  // Tells the end of the data from an empty item: "a,,b" gives "a", "" and "b", then nullopt.
  if (atEnd()) return std::nullopt;
  std::string item;
  if (s_[pos_] == '"') {
    size_t close = s_.find('"', pos_ + 1);
    // An unclosed quote takes everything to the end of the data, line ends included.
    if (close == std::string_view::npos) close = s_.size();
    item = std::string(s_.substr(pos_ + 1, close - pos_ - 1));
    // From "a,b"x,7 the item is a,b; the x is skipped and reading resumes at 7.
    pos_ = close < s_.size() ? close + 1 : close;
    // Whatever follows the closing quote up to the separator is not part of the item.
    while (pos_ < s_.size() && s_[pos_] != ',' && !isLineEnd(s_[pos_])) ++pos_;
  } else {
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ',' && !isLineEnd(s_[pos_])) ++pos_;
    item = std::string(s_.substr(start, pos_ - start));
  }
  if (pos_ < s_.size()) {
    if (s_[pos_] == ',')
      ++pos_;
    else
      skipLineEnd();
  }
  return item;
}

NumberItem ItemReader::numberItem() {
  while (pos_ < s_.size() && (s_[pos_] == ' ' || isLineEnd(s_[pos_]))) ++pos_;
  if (atEnd()) return {NumberItem::kEnd, 0};
  size_t start = pos_;
  bool negative = false;
  if (s_[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  int64_t value = 0;
  bool digits = false, good = true;
  while (pos_ < s_.size() && !endsNumber(s_[pos_])) {
    char c = s_[pos_++];
    // A bad character does not stop the scan, so 12x4 is skipped as one word.
    if (c < '0' || c > '9') {
      good = false;
      continue;
    }
    digits = true;
    // Growth stops once the value is past 2^31, so int64_t cannot overflow and the number stays
    // out of range. 2147483648 itself is kept because "-2147483648" is valid.
    if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (c - '0');
  }
  // The separator: spaces, then at most one comma.
  while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  if (pos_ < s_.size() && s_[pos_] == ',') ++pos_;
  if (negative) value = -value;
  if (!good || !digits || value > INT32_MAX || value < INT32_MIN || pos_ == start)
    return {NumberItem::kNotNumber, 0};
  return {NumberItem::kOk, int32_t(value)};
}

std::string numberItemText(int32_t value) {
  // Widened first, since negating INT32_MIN would overflow 32 bits. 5 gives " 5 " and -5 gives "-5
  // ".
  int64_t v = value;
  std::string out = v < 0 ? "-" : " ";
  out += std::to_string(v < 0 ? -v : v);
  out += ' ';
  return out;
}

}  // namespace tx::game
