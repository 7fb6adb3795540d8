#include "machine/core/cpu.h"

#include <cassert>
#include <cstdio>

#include "machine/machine.h"

namespace tx::machine {

FarPtr Cpu::bind(NativeRoutine fn, std::string description, bool machineService) {
  FarPtr at{kSlotSeg, nextSlot_++};
  bindAt(at, std::move(fn), std::move(description), machineService);
  return at;
}

void Cpu::bindAt(FarPtr at, NativeRoutine fn, std::string description, bool machineService) {
  bindings_[at.linear()] = Binding{std::move(fn), std::move(description), machineService};
}

void Cpu::unbind(FarPtr at) { bindings_.erase(at.linear()); }

bool Cpu::isBound(FarPtr at) const { return bindings_.count(at.linear()) != 0; }

std::vector<std::string> Cpu::dumpBindings() const {
  std::vector<std::string> out;
  for (const auto& [lin, b] : bindings_) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%05X ", lin);
    out.push_back(buf + b.description);
  }
  return out;
}

void Cpu::push(uint16_t v) {
  regs.sp = uint16_t(regs.sp - 2);
  m_.memory.write16(regs.ss, regs.sp, v);
}

uint16_t Cpu::pop() {
  uint16_t v = m_.memory.read16(regs.ss, regs.sp);
  regs.sp = uint16_t(regs.sp + 2);
  return v;
}

void Cpu::sti() {
  bool wasOff = !regs.interruptsEnabled();
  regs.flags |= Regs::IF;
  if (wasOff) m_.interruptWindow();
}

void Cpu::run(FarPtr target) {
  auto it = bindings_.find(target.linear());
  if (it == bindings_.end()) {
    // Unbound: behaves as IRET / RETF. The machine's own dummy vector is expected.
    assert(target == kDummyIret || target.seg == 0 || !"call to an unbound far address");
    return;
  }
  // Copy: the routine may unbind itself (a driver removing its resident copy).
  NativeRoutine fn = it->second.fn;
  int guest = it->second.machineService ? 0 : 1;
  ++depth_;
  guestDepth_ += guest;
  struct Leave {
    int& d;
    int& g;
    int gi;
    ~Leave() {
      --d;
      g -= gi;
    }
  } leave{depth_, guestDepth_, guest};
  regs.cs = target.seg;
  regs.ip = target.off;
  fn(m_);
}

void Cpu::interrupt(uint8_t n) {
  FarPtr target = m_.memory.readFar(uint32_t(n) * 4);
  uint16_t savedCs = regs.cs, savedIp = regs.ip;
  uint16_t savedFlags = regs.flags;
  push(savedFlags);
  push(savedCs);
  push(savedIp);
  uint16_t frameSp = regs.sp;
  regs.flags &= uint16_t(~(Regs::IF | 0x0100));
  try {
    run(target);
  } catch (...) {
    // A program that ends inside a service unwinds through here; its stack goes too.
    regs.sp = uint16_t(frameSp + 6);
    regs.cs = savedCs;
    regs.ip = savedIp;
    throw;
  }
  // IRET: the routine's result flags stay, IF comes back from the frame.
  regs.sp = frameSp;
  regs.ip = pop();
  regs.cs = pop();
  uint16_t frameFlags = pop();
  bool wasOff = !regs.interruptsEnabled();
  regs.flags = uint16_t((regs.flags & ~Regs::IF) | (frameFlags & Regs::IF));
  // A service that unmasked or acknowledged a line ran with IF clear; what it let
  // through is taken as soon as IRET sets IF again.
  if (wasOff && regs.interruptsEnabled()) m_.interruptWindow();
}

void Cpu::farCall(FarPtr target) {
  uint16_t savedCs = regs.cs, savedIp = regs.ip;
  push(savedCs);
  push(savedIp);
  uint16_t frameSp = regs.sp;
  returnPop_ = 0;
  try {
    run(target);
  } catch (...) {
    regs.sp = uint16_t(frameSp + 4);
    regs.cs = savedCs;
    regs.ip = savedIp;
    returnPop_ = 0;
    throw;
  }
  regs.sp = frameSp;
  regs.ip = pop();
  regs.cs = pop();
  regs.sp = uint16_t(regs.sp + returnPop_);
  returnPop_ = 0;
}

void Cpu::chain(FarPtr target) {
  uint16_t cs = regs.cs, ip = regs.ip;
  run(target);
  regs.cs = cs;
  regs.ip = ip;
}

VectorHook::VectorHook(Machine& m, uint8_t vector, NativeRoutine fn, std::string description)
    : m_(m), vector_(vector) {
  previous_ = m.memory.readFar(uint32_t(vector) * 4);
  address_ = m.cpu.bind(std::move(fn), std::move(description));
  m.memory.writeFar(uint32_t(vector) * 4, address_);
}

VectorHook::~VectorHook() {
  if (m_.memory.readFar(uint32_t(vector_) * 4) == address_) m_.memory.writeFar(uint32_t(vector_) * 4, previous_);
  m_.cpu.unbind(address_);
}

}  // namespace tx::machine
