/*
 * Routes port reads and writes through a table of handlers; mapping a port again replaces both of
 * its handlers.
 */
#include "machine/core/io-bus.h"

namespace tx::machine {

void IoBus::map(uint16_t port, Reader r, Writer w) { ports_[port] = Handler{std::move(r), std::move(w)}; }

void IoBus::unmap(uint16_t port) { ports_.erase(port); }

uint8_t IoBus::in(uint16_t port) const {
  auto it = ports_.find(port);
  // A port mapped with an empty reader also reads FFh.
  if (it == ports_.end() || !it->second.read) return 0xFF;
  return it->second.read();
}

void IoBus::out(uint16_t port, uint8_t v) {
  auto it = ports_.find(port);
  if (it == ports_.end() || !it->second.write) return;
  it->second.write(v);
}

}  // namespace tx::machine
