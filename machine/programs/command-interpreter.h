#pragma once
#include <string>
#include <string_view>

#include "machine/programs/programs.h"

namespace tx::machine {

// COMMAND.COM: the prompt ("A>"), the internal commands DIR, CLS, VER, EXIT and drive
// change ("B:"), and programs run by name with the rest of the line as their tail.
// Lines come from the machine's queued commands first, echoed as if typed, then from
// the keyboard. "/C line" runs one line and ends with its exit code.
class CommandInterpreter {
 public:
  explicit CommandInterpreter(ProgramContext& ctx);

  // The prompt loop. Returns only when EXIT ends a shell that another program started;
  // EXIT in the first shell powers the machine off.
  int run();
  // Runs one command line. Returns whether the next prompt wants a blank line first.
  bool execute(std::string_view line);

  // Paragraphs the shell keeps of its memory block, leaving the rest to programs.
  static constexpr uint16_t kKeptParagraphs = 0x00C0;

 private:
  void dir(std::string_view args);
  void changeDrive(char letter);
  void runProgram(const std::string& name, std::string_view tail);
  void print(std::string_view s);
  std::string nextLine();
  bool topLevel() const;

  ProgramContext& ctx_;
  bool exit_ = false;
};

int commandInterpreterMain(ProgramContext& ctx);

}  // namespace tx::machine
