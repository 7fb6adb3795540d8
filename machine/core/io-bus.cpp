/*
 * Keeps one handler per port in a hash table and sends each port read or write to it, with fixed
 * results for ports nobody answers.
 */
#include "machine/core/io-bus.h"

#include <cstdio>

namespace tx::machine {

void IoBus::refuseIfTaken(uint16_t port, const std::string& owner) const {
  auto it = ports_.find(port);
  if (it == ports_.end()) return;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04Xh", port);
  throw PortTaken("I/O port " + std::string(hex) + " is wired twice: to the " + it->second.owner + " and to the " +
                  owner);
}

void IoBus::map(uint16_t port, const std::string& owner, Reader r, Writer w) {
  // emplace would silently keep the earlier handler for a port already present, so the clash has
  // to throw first.
  refuseIfTaken(port, owner);
  ports_.emplace(port, Handler{std::move(r), std::move(w), owner});
}

std::string IoBus::owner(uint16_t port) const {
  auto it = ports_.find(port);
  return it == ports_.end() ? std::string() : it->second.owner;
}

uint8_t IoBus::in(uint16_t port) const {
  auto it = ports_.find(port);
  // Calling an empty std::function throws, so a write-only port must be caught here too.
  if (it == ports_.end() || !it->second.read) return 0xFF;
  return it->second.read();
}

void IoBus::out(uint16_t port, uint8_t v) {
  auto it = ports_.find(port);
  if (it == ports_.end() || !it->second.write) return;
  it->second.write(v);
}

}  // namespace tx::machine
