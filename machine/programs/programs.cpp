/*
 * Keeps the table of programs that can be run by name, works out the memory each gets, and reads
 * variables from a program's environment block. Names are folded to upper case both when stored
 * and when looked up. The pointers that lookups give out point into the map, and stay good while
 * other programs are added.
 */
#include "machine/programs/programs.h"

#include <algorithm>

#include "machine/programs/command-interpreter.h"
#include "machine/dos/dos-names.h"
#include "machine/machine.h"

namespace tx::machine {

void ProgramRegistry::add(std::string name, ProgramMain main, uint32_t fileSize) {
  add(std::move(name), std::move(main), fileSize, 0);
}

void ProgramRegistry::add(std::string name, ProgramMain main, uint32_t fileSize, uint16_t paragraphs) {
  std::string key = dosname::upper(name);
  // A second add under the same name replaces the entry in place, so pointers already given out
  // then show the new program.
  entries_[key] = Entry{key, std::move(main), fileSize, paragraphs};
}

const ProgramRegistry::Entry* ProgramRegistry::find(const std::string& name) const {
  std::string key = dosname::upper(name);
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  if (key.find('.') != std::string::npos) return nullptr;
  // Only a name without a dot gets here, and .COM wins when both exist.
  for (const char* ext : {".COM", ".EXE"})
    if (auto it = entries_.find(key + ext); it != entries_.end()) return &it->second;
  return nullptr;
}

uint16_t ProgramRegistry::Entry::memoryParagraphs() const {
  if (paragraphs != 0) return paragraphs;
  bool exe = name.size() > 4 && name.compare(name.size() - 4, 4, ".EXE") == 0;
  if (!exe) return 0;
  // For 5120 bytes: 16 + 320 + 4096 = 4432 paragraphs.
  uint32_t p = 0x10 + (fileSize + 15) / 16 + 0x1000;  // PSP, image, 64 KB of data
  return uint16_t(std::min<uint32_t>(p, 0xFFFF));
}

std::vector<const ProgramRegistry::Entry*> ProgramRegistry::all() const {
  std::vector<const Entry*> out;
  out.reserve(entries_.size());
  for (const auto& [k, e] : entries_) out.push_back(&e);
  return out;
}

std::optional<std::string> environmentValue(Machine& m, uint16_t psp, std::string_view name) {
  // NAME=VALUE strings, each ending in 0, up to an empty one.
  const uint16_t env = m.memory.read16(psp, 0x2C);
  if (env == 0) return std::nullopt;
  std::string entry;
  // The bound ends the scan when no empty string closes the block.
  for (uint16_t off = 0; off < 0x8000; ++off) {
    const char c = char(m.memory.read8(env, off));
    if (c != '\0') {
      entry += c;
      continue;
    }
    if (entry.empty()) break;
    // The '=' must follow directly, so PATH does not match PATHX=1.
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
      return entry.substr(name.size() + 1);
    entry.clear();
  }
  return std::nullopt;
}

void registerBuiltinPrograms(Machine& m) {
  m.programs.add("COMMAND.COM", commandInterpreterMain, 25307);
  m.programs.add("AUXPREP.EXE", auxprepMain, 5120);
}

}  // namespace tx::machine
