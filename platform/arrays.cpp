/*
 * Moves carry the element storage and its budget charge together, so the bytes are given back
 * once, by the last holder.
 */
#include "platform/arrays.h"

namespace tx::platform {

WordArray::~WordArray() {
  if (charge_) *charge_ -= data_.size() * 2;
}

WordArray::WordArray(WordArray&& o) noexcept : data_(std::move(o.data_)), charge_(std::move(o.charge_)) {
  o.data_.clear();
}

WordArray& WordArray::operator=(WordArray&& o) noexcept {
  if (this != &o) {
    // Refunded while data_ still has the old count.
    if (charge_) *charge_ -= data_.size() * 2;
    data_ = std::move(o.data_);
    charge_ = std::move(o.charge_);
    o.data_.clear();
  }
  return *this;
}

}  // namespace tx::platform
