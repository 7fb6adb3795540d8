// The default drive in the web build: the files the desktop build's code makes, taken
// in at build time (tx_gen_drive_data), so both fill drive A with the same bytes.
#include "tools/default-content.h"

namespace tx::tools {

namespace {
struct Embedded {
  const char* name;
  size_t size;
  const char* bytes;
};
constexpr Embedded kFiles[] = {
#include "web/drive-data.inc"
};
}  // namespace

std::vector<DriveFile> defaultDriveFiles(DriveLanguage language) {
  const std::vector<DriveFile> intros = defaultIntroductions(language);
  std::vector<DriveFile> out;
  for (const Embedded& f : kFiles) {
    out.push_back({f.name, std::vector<uint8_t>(f.bytes, f.bytes + f.size)});
    // The introductions were taken in Japanese; the language asked for is written.
    for (const DriveFile& i : intros)
      if (i.name == f.name) out.back().bytes = i.bytes;
  }
  return out;
}

}  // namespace tx::tools
