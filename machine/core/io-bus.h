#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace tx::machine {

// I/O port space. The board maps each chip's registers to ports; an unmapped port reads
// FFh and ignores writes. A port has one owner: wiring a second chip to it is a mistake
// of the board, refused when the machine is set up rather than found by a player.
class IoBus {
 public:
  using Reader = std::function<uint8_t()>;
  using Writer = std::function<void(uint8_t)>;

  // What map() throws for a port already taken; the message names both claimants.
  class PortTaken : public std::logic_error {
   public:
    using std::logic_error::logic_error;
  };

  // A missing reader reads FFh; a missing writer ignores the write.
  void map(uint16_t port, const std::string& owner, Reader r, Writer w);
  // Maps a chip's registers 0, 1, ... (as its address lines number them) to `ports` in
  // that order, through its read(reg) and write(reg, value). Takes all or none of them.
  template <class Chip>
  void mapChip(const std::string& owner, Chip& chip, std::initializer_list<uint16_t> ports) {
    for (uint16_t p : ports) refuseIfTaken(p, owner);
    unsigned reg = 0;
    for (uint16_t p : ports) {
      map(p, owner, [&chip, reg] { return chip.read(reg); }, [&chip, reg](uint8_t v) { chip.write(reg, v); });
      ++reg;
    }
  }

  // Who holds the port; empty when nobody does.
  std::string owner(uint16_t port) const;
  uint8_t in(uint16_t port) const;
  void out(uint16_t port, uint8_t v);

 private:
  void refuseIfTaken(uint16_t port, const std::string& owner) const;

  struct Handler {
    Reader read;
    Writer write;
    std::string owner;
  };
  std::unordered_map<uint16_t, Handler> ports_;
};

}  // namespace tx::machine
