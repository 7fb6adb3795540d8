#pragma once

namespace tx::machine {

// A chip the board puts on the machine, owned by the machine and gone with it.
class Device {
 public:
  virtual ~Device() = default;
};

}  // namespace tx::machine
