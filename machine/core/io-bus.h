#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace tx::machine {

// I/O port space. Each device registers handlers for its ports; an unmapped port reads
// FFh and ignores writes.
class IoBus {
 public:
  using Reader = std::function<uint8_t()>;
  using Writer = std::function<void(uint8_t)>;

  void map(uint16_t port, Reader r, Writer w);
  void unmap(uint16_t port);
  uint8_t in(uint16_t port) const;
  void out(uint16_t port, uint8_t v);

 private:
  struct Handler {
    Reader read;
    Writer write;
  };
  std::unordered_map<uint16_t, Handler> ports_;
};

}  // namespace tx::machine
