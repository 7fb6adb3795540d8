// Build tool: writes the default drive's files, made natively, as a C++ include for the
// web build, whose own quantiser would not make the same pictures.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/default-content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tx_gen_drive_data OUT.inc\n";
    return 2;
  }
  std::ostringstream out;
  out << "// Made by tx_gen_drive_data from the default drive's code.\n";
  for (const auto& f : tx::tools::defaultDriveFiles()) {
    out << "{\"" << f.name << "\", " << f.bytes.size() << ",\n\"";
    size_t col = 0;
    for (uint8_t b : f.bytes) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out << hex;
      if (++col == 64) {
        out << "\"\n\"";
        col = 0;
      }
    }
    out << "\"},\n";
  }
  const std::string tmp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out.str();
    if (!f) {
      std::cerr << "tx_gen_drive_data: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::cerr << "tx_gen_drive_data: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
