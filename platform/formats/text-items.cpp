/*
 * Reads text and number items from a byte view by moving one cursor forward, and formats numbers
 * for writing. Each item also consumes the separator behind it, so the cursor rests where the next
 * item begins and both kinds can be mixed.
 */
#include "platform/formats/text-items.h"

namespace tx::game {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool endsWord(char c) { return c == ' ' || c == ',' || isLineEnd(c); }
}  // namespace

void ItemReader::takeLineEnd() {
  if (pos_ < s_.size() && s_[pos_] == '\r') ++pos_;
  if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
}

// Takes one separator at most, so a,,b reads as three text items, the middle one empty.
void ItemReader::takeDelimiter() {
  if (pos_ >= s_.size()) return;
  if (s_[pos_] == ',')
    ++pos_;
  else if (isLineEnd(s_[pos_]))
    takeLineEnd();
}

// Remaining bytes that are only spaces still give an empty item, not nullopt.
std::optional<std::string> ItemReader::textItem() {
  if (atEnd()) return std::nullopt;
  while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  std::string item;
  if (pos_ < s_.size() && s_[pos_] == '"') {
    size_t close = s_.find('"', pos_ + 1);
    if (close == std::string_view::npos) close = s_.size();
    item = std::string(s_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close < s_.size() ? close + 1 : close;
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    takeDelimiter();
    return item;
  }
  const size_t start = pos_;
  while (pos_ < s_.size() && s_[pos_] != ',' && !isLineEnd(s_[pos_])) ++pos_;
  item = std::string(s_.substr(start, pos_ - start));
  takeDelimiter();
  return item;
}

// Leading commas are not skipped: for ,5 the word is empty, the comma is consumed and the result
// is kNotNumber; the next call gives 5.
NumberItem ItemReader::numberItem() {
  while (pos_ < s_.size() && (s_[pos_] == ' ' || isLineEnd(s_[pos_]))) ++pos_;
  if (atEnd()) return {NumberItem::kEnd, 0};
  const size_t start = pos_;
  while (pos_ < s_.size() && !endsWord(s_[pos_])) ++pos_;
  std::string_view word = s_.substr(start, pos_ - start);
  if (pos_ < s_.size() && s_[pos_] == ' ') {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  takeDelimiter();

  const bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  if (word.empty()) return {NumberItem::kNotNumber, 0};
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return {NumberItem::kNotNumber, 0};
    // Growth stops once value passes 2147483648, so a long run of digits cannot overflow int64_t
    // but still ends as kOverflow, while the loop goes on checking for a non-digit.
    if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return {NumberItem::kOverflow, 0};
  return {NumberItem::kOk, int32_t(value)};
}

std::string numberItemText(int32_t value) {
  // Widened so that -2147483648 can be negated.
  const int64_t v = value;
  std::string out = v < 0 ? "-" : " ";
  out += std::to_string(v < 0 ? -v : v);
  out += ' ';
  return out;
}

}  // namespace tx::game
