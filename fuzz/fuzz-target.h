#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tx::fuzz {

using Bytes = std::vector<uint8_t>;

// A property an input broke. Thrown out of a target so that libFuzzer stops on it (as
// an uncaught exception) and a test reports it with its message.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};
inline void require(bool holds, const std::string& what) {
  if (!holds) throw Broken(what);
}

// One fuzz target: the function that takes one input and checks its invariants, and
// the seed inputs made by the project's own writers.
struct FuzzTarget {
  std::string_view name;
  void (*run)(std::span<const uint8_t> input);
  std::vector<Bytes> (*seeds)();
};

std::span<const FuzzTarget> fuzzTargets();
const FuzzTarget* findFuzzTarget(std::string_view name);

// The targets (one file each).
void runPuzzleFile(std::span<const uint8_t>);
std::vector<Bytes> seedsPuzzleFile();
void runBackupFile(std::span<const uint8_t>);
std::vector<Bytes> seedsBackupFile();
void runPaletteFiles(std::span<const uint8_t>);
std::vector<Bytes> seedsPaletteFiles();
void runMemoryImage(std::span<const uint8_t>);
std::vector<Bytes> seedsMemoryImage();
void runTextStore(std::span<const uint8_t>);
std::vector<Bytes> seedsTextStore();
void runDosName(std::span<const uint8_t>);
std::vector<Bytes> seedsDosName();
void runScript(std::span<const uint8_t>);
std::vector<Bytes> seedsScript();
void runTextFiles(std::span<const uint8_t>);
std::vector<Bytes> seedsTextFiles();
void runSerialPackets(std::span<const uint8_t>);
std::vector<Bytes> seedsSerialPackets();
void runMouseCalls(std::span<const uint8_t>);
std::vector<Bytes> seedsMouseCalls();
void runMouseRestore(std::span<const uint8_t>);
std::vector<Bytes> seedsMouseRestore();
void runDriverTail(std::span<const uint8_t>);
std::vector<Bytes> seedsDriverTail();
void runImageImport(std::span<const uint8_t>);
std::vector<Bytes> seedsImageImport();

}  // namespace tx::fuzz
