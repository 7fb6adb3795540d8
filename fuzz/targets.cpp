/*
 * Ties each fuzz target's name to its run function and its seed function in one fixed table,
 * handed out whole or as one entry looked up by name.
 */
#include "fuzz/fuzz-target.h"

namespace tx::fuzz {

namespace {
constexpr FuzzTarget kTargets[] = {
    {"puzzle-file", runPuzzleFile, seedsPuzzleFile},
    {"backup-file", runBackupFile, seedsBackupFile},
    {"palette-files", runPaletteFiles, seedsPaletteFiles},
    {"memory-image", runMemoryImage, seedsMemoryImage},
    {"text-store", runTextStore, seedsTextStore},
    {"dos-name", runDosName, seedsDosName},
    {"script", runScript, seedsScript},
    {"text-files", runTextFiles, seedsTextFiles},
    {"serial-packets", runSerialPackets, seedsSerialPackets},
    {"mouse-calls", runMouseCalls, seedsMouseCalls},
    {"mouse-restore", runMouseRestore, seedsMouseRestore},
    {"driver-tail", runDriverTail, seedsDriverTail},
    {"image-import", runImageImport, seedsImageImport},
};
}  // namespace

std::span<const FuzzTarget> fuzzTargets() { return kTargets; }

// The name must match exactly. The pointer leads into the static table and is not the caller's to
// free; an unknown name gives nullptr.
const FuzzTarget* findFuzzTarget(std::string_view name) {
  for (const auto& t : kTargets)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace tx::fuzz
