#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tx::platform {

class Platform;

// A dynamic array of 16-bit elements whose size is charged against the platform's heap
// budget. Platform::Redim sizes it; it gives its charge back when it goes away.
class WordArray {
 public:
  WordArray() = default;
  ~WordArray();
  WordArray(const WordArray&) = delete;
  WordArray& operator=(const WordArray&) = delete;
  WordArray(WordArray&& o) noexcept;
  WordArray& operator=(WordArray&& o) noexcept;

  size_t size() const { return data_.size(); }
  int16_t& operator[](size_t i) { return data_[i]; }
  int16_t operator[](size_t i) const { return data_[i]; }
  int16_t* data() { return data_.data(); }
  const int16_t* data() const { return data_.data(); }
  // The elements as little-endian bytes, as a program sees the array in memory.
  std::span<uint8_t> bytes() { return {reinterpret_cast<uint8_t*>(data_.data()), data_.size() * 2}; }
  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(data_.data()), data_.size() * 2};
  }

 private:
  friend class Platform;
  std::vector<int16_t> data_;
  // The budget's "used" counter this array is charged to; shared, so an array that
  // outlives its runtime stays safe.
  std::shared_ptr<size_t> charge_;
};

}  // namespace tx::platform
