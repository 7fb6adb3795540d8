#pragma once
// Every file of a drive's folder with its bytes, so that a test can show that nothing
// on the disk changed but what should have.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace tx::hardening {

using FolderSnapshot = std::map<std::string, std::string>;

inline FolderSnapshot snapshotOf(const std::filesystem::path& folder) {
  FolderSnapshot out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Names and sizes, for a failure message.
inline std::string describe(const FolderSnapshot& f) {
  std::string s;
  for (const auto& [name, bytes] : f) s += name + "(" + std::to_string(bytes.size()) + ") ";
  return s;
}

}  // namespace tx::hardening
