#include "platform/text-items.h"

namespace tx::platform::items {

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Consumes one line end: CR LF, or a lone CR or LF.
void takeLineEnd(std::string_view d, size_t& pos) {
  if (pos < d.size() && d[pos] == '\r') ++pos;
  if (pos < d.size() && d[pos] == '\n') ++pos;
}

void skipSpaces(std::string_view d, size_t& pos) {
  while (pos < d.size() && d[pos] == ' ') ++pos;
}

// After an item: a comma or a line end, if one is next, is consumed.
void takeDelimiter(std::string_view d, size_t& pos) {
  if (pos >= d.size()) return;
  if (d[pos] == ',')
    ++pos;
  else if (isLineEnd(d[pos]))
    takeLineEnd(d, pos);
}

}  // namespace

std::string numberItem(int64_t value) {
  std::string s = value < 0 ? "-" : " ";
  s += std::to_string(value < 0 ? -value : value);
  return s + " ";
}

Status readText(std::string_view d, size_t& pos, std::string& item) {
  item.clear();
  if (pos >= d.size()) return Status::PastEnd;
  skipSpaces(d, pos);
  if (pos < d.size() && d[pos] == '"') {
    ++pos;
    while (pos < d.size() && d[pos] != '"') item += d[pos++];
    if (pos < d.size()) ++pos;  // the closing quote
    skipSpaces(d, pos);
    takeDelimiter(d, pos);
    return Status::Ok;
  }
  while (pos < d.size() && d[pos] != ',' && !isLineEnd(d[pos])) item += d[pos++];
  takeDelimiter(d, pos);
  return Status::Ok;
}

Status readNumber(std::string_view d, size_t& pos, int32_t& value) {
  value = 0;
  while (pos < d.size() && (d[pos] == ' ' || isLineEnd(d[pos]))) ++pos;
  if (pos >= d.size()) return Status::PastEnd;
  bool negative = false;
  if (d[pos] == '-') {
    negative = true;
    ++pos;
  }
  int64_t v = 0;
  bool overflow = false;
  while (pos < d.size() && d[pos] >= '0' && d[pos] <= '9') {
    v = v * 10 + (d[pos++] - '0');
    if (v > int64_t(INT32_MAX) + 1) overflow = true, v = int64_t(INT32_MAX) + 1;
  }
  // Anything else up to the delimiter is not part of the number.
  while (pos < d.size() && d[pos] != ' ' && d[pos] != ',' && !isLineEnd(d[pos])) ++pos;
  if (pos < d.size() && d[pos] == ' ') {
    skipSpaces(d, pos);
    takeDelimiter(d, pos);
  } else {
    takeDelimiter(d, pos);
  }
  if (negative) v = -v;
  if (overflow || v > INT32_MAX || v < INT32_MIN) return Status::Overflow;
  value = int32_t(v);
  return Status::Ok;
}

}  // namespace tx::platform::items
