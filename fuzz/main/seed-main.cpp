// tesserix-fuzz-seeds DIR [TARGET]: writes every target's seed inputs, made by the
// project's own writers, into DIR/<target>/seed-<n>. Lists the targets with --list.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz-target.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    // The name is printed by its length, so it need not end in a zero byte.
    for (const auto& t : tx::fuzz::fuzzTargets()) std::printf("%.*s\n", int(t.name.size()), t.name.data());
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DIR [TARGET] | --list\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  int written = 0;
  for (const auto& t : tx::fuzz::fuzzTargets()) {
    if (argc == 3 && t.name != argv[2]) continue;
    const auto folder = dir / std::string(t.name);
    std::filesystem::create_directories(folder);
    // Numbering restarts at 0 for each target, so a second run into the same folder overwrites
    // seed-0, seed-1 and so on.
    int n = 0;
    for (const auto& seed : t.seeds()) {
      // Binary mode keeps line-feed bytes as they are. The stream is a temporary, so the file is
      // closed before the next seed.
      std::ofstream(folder / ("seed-" + std::to_string(n++)), std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
      ++written;
    }
  }
  if (written == 0) {
    std::fprintf(stderr, "no seeds written (unknown target?)\n");
    return 1;
  }
  return 0;
}
