#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tx::machine {

class Machine;

// What a running program is given: its machine, its PSP segment (command tail at 80h,
// environment segment at 2Ch), its name and command tail.
struct ProgramContext {
  Machine& machine;
  uint16_t psp = 0;
  std::string name;  // upper case, with extension: "PTRDRV.COM"
  std::string tail;  // the command tail as typed, without the program name
};

// The value of `name` in the environment of the program whose PSP is `psp`, as DOS laid
// it out when it started the program; nullopt when it has none.
std::optional<std::string> environmentValue(Machine& m, uint16_t psp, std::string_view name);

// A program's entry point. Returning ends the program with the returned code, as
// INT 21h 4Ch would.
using ProgramMain = std::function<int(ProgramContext&)>;

// The programs built into the boot drive (COMMAND.COM, AUXPREP.EXE, and whatever the
// host adds: TESSERIX.EXE, PTRDRV.COM). They are listed on the boot drive like files.
class ProgramRegistry {
 public:
  struct Entry {
    std::string name;
    ProgramMain main;
    uint32_t fileSize = 0;  // as DIR shows it
    // Memory the program runs in, in paragraphs with its PSP. 0: a .COM program gets
    // all there is (and must shrink its block, INT 21h 4Ah, before it runs another); an
    // .EXE gets its image and 64 KB of data, what a compiled program's runtime keeps
    // once started, so that it can run others through the command interpreter.
    uint16_t paragraphs = 0;
    uint16_t memoryParagraphs() const;
  };
  void add(std::string name, ProgramMain main, uint32_t fileSize);
  void add(std::string name, ProgramMain main, uint32_t fileSize, uint16_t paragraphs);
  // Finds by "NAME", "NAME.COM" or "NAME.EXE", without regard to case.
  const Entry* find(const std::string& name) const;
  std::vector<const Entry*> all() const;
  size_t count() const { return entries_.size(); }

 private:
  std::map<std::string, Entry> entries_;
};

}  // namespace tx::machine

namespace tx::machine {
// Adds COMMAND.COM and AUXPREP.EXE to the machine's registry.
void registerBuiltinPrograms(Machine& m);

// AUXPREP.EXE, the helper the game runs at start-up: it prepares nothing and ends with 0.
int auxprepMain(ProgramContext& ctx);
}  // namespace tx::machine
