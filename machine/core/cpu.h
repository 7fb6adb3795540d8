#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "machine/core/types.h"

namespace tx::machine {

class Machine;

// The register file of the 8086. There is no instruction decoder: programs are native
// C++ that run against these registers and the emulated memory.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, sp = 0;
  uint16_t cs = 0, ds = 0, es = 0, ss = 0, ip = 0;
  uint16_t flags = 0x0202;  // IF set, reserved bit 1

  static constexpr uint16_t CF = 0x0001, ZF = 0x0040, SF = 0x0080, IF = 0x0200, DF = 0x0400;

  uint8_t al() const { return uint8_t(ax); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void setCl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void setCh(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
  void setDl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
  void setDh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }
  bool carry() const { return flags & CF; }
  void setCarry(bool c) { flags = c ? uint16_t(flags | CF) : uint16_t(flags & ~CF); }
  bool interruptsEnabled() const { return flags & IF; }
};

// A native routine bound to a far address. It runs with the machine's registers as the
// caller (INT or far CALL) left them, and returns by returning: the CPU then performs
// the IRET or RETF itself.
using NativeRoutine = std::function<void(Machine&)>;

// Binds native routines to far addresses and performs INT, far CALL and the stack.
class Cpu {
 public:
  explicit Cpu(Machine& m) : m_(m) {}

  Regs regs;

  // The area of emulated memory whose slots are handed out by bind(): F800:0000 onward,
  // one byte a slot, so every routine has an honest, distinct address.
  static constexpr uint16_t kSlotSeg = 0xF800;
  // The dummy IRET every vector points at when the machine starts.
  static constexpr FarPtr kDummyIret{0xF000, 0xFF53};

  // Binds fn at a fresh slot of the reserved area. A machine service (BIOS, DOS) is
  // part of the machine; anything else is guest code, which the host never re-enters.
  FarPtr bind(NativeRoutine fn, std::string description, bool machineService = false);
  // Binds fn at a given address (a driver's routines inside its own memory block).
  void bindAt(FarPtr at, NativeRoutine fn, std::string description, bool machineService = false);
  void unbind(FarPtr at);
  bool isBound(FarPtr at) const;
  // One line per bound routine: address and description.
  std::vector<std::string> dumpBindings() const;

  // INT n: pushes FLAGS, CS, IP, clears IF and TF, runs the routine the vector points
  // at (an unbound target acts as IRET), then pops them back. The flags a routine
  // leaves in regs are kept, except IF, which IRET restores from the frame.
  void interrupt(uint8_t n);
  // Far CALL: pushes CS, IP, runs the routine at target (unbound acts as RETF), pops.
  void farCall(FarPtr target);
  // Called by a routine that returns with RETF n / IRET-less "RET n": the far return
  // then also removes n bytes of arguments from the caller's stack.
  void setReturnPop(uint16_t bytes) { returnPop_ = bytes; }
  // Runs whatever is bound at target as if jumped to from an INT n frame already on the
  // stack: used by a handler that chains to the previous vector holder.
  void chain(FarPtr target);

  void push(uint16_t v);
  uint16_t pop();

  // Interrupt flag. sti() opens an interrupt window.
  void cli() { regs.flags &= uint16_t(~Regs::IF); }
  void sti();

  // Depth of native routines running (0 = plain program code), and of those among
  // them that are guest code (a driver's service or interrupt routine).
  int depth() const { return depth_; }
  int guestDepth() const { return guestDepth_; }

 private:
  void run(FarPtr target);

  struct Binding {
    NativeRoutine fn;
    std::string description;
    bool machineService = false;
  };
  Machine& m_;
  std::map<uint32_t, Binding> bindings_;
  uint16_t nextSlot_ = 0;
  int depth_ = 0;
  int guestDepth_ = 0;
  uint16_t returnPop_ = 0;
};

// A vector hooked by a native routine. Restores the old vector on destruction, but only
// if the vector still points at this hook (someone may have hooked it after us).
class VectorHook {
 public:
  VectorHook(Machine& m, uint8_t vector, NativeRoutine fn, std::string description);
  ~VectorHook();
  VectorHook(const VectorHook&) = delete;
  VectorHook& operator=(const VectorHook&) = delete;
  FarPtr previous() const { return previous_; }
  FarPtr address() const { return address_; }

 private:
  Machine& m_;
  uint8_t vector_;
  FarPtr previous_;
  FarPtr address_;
};

}  // namespace tx::machine
