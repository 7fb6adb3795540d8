#pragma once
#include <cstdint>
#include <span>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tx::fuzz {

// Takes values off the front of a fuzz input; past its end every value reads as 0, so a
// short input is still a whole (if dull) case.
class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes) : b_(bytes) {}
  bool empty() const { return pos_ >= b_.size(); }
  size_t left() const { return empty() ? 0 : b_.size() - pos_; }
  uint8_t u8() { return empty() ? 0 : b_[pos_++]; }
  uint16_t u16() { return uint16_t(u8() | (u8() << 8)); }
  // A value in lo..hi (inclusive).
  int range(int lo, int hi) {
    const uint32_t span = uint32_t(hi - lo) + 1;
    const uint32_t v = span > 256 ? u16() : u8();
    return lo + int(v % span);
  }
  bool flag() { return u8() & 1; }
  // The rest of the input.
  std::span<const uint8_t> rest() {
    auto r = empty() ? std::span<const uint8_t>() : b_.subspan(pos_);
    pos_ = b_.size();
    return r;
  }
  // Up to n bytes.
  std::span<const uint8_t> take(size_t n) {
    if (empty()) return {};
    n = std::min(n, left());
    auto r = b_.subspan(pos_, n);
    pos_ += n;
    return r;
  }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
};

inline std::string asText(std::span<const uint8_t> b) { return std::string(b.begin(), b.end()); }
inline std::vector<uint8_t> asBytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace tx::fuzz
