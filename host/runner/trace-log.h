#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tx::host {

// The --trace file: "<ms> <line>" for each event, machine milliseconds first.
class TraceLog {
 public:
  // Opens (truncates) the file; ok() tells whether that worked.
  explicit TraceLog(const std::filesystem::path& file);
  bool ok() const { return static_cast<bool>(out_); }
  void write(uint64_t ms, const std::string& line);

 private:
  std::ofstream out_;
};

}  // namespace tx::host
