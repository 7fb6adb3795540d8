/*
 * Stores a block of bytes in a file behind a seven-byte header and reads it back into an array or
 * into emulated memory. Memory is first copied out with PeekBlock, while an array hands over its
 * own bytes; both then go through saveImage. Both loads go through loadImage, which limits the
 * data to the room at the destination. The segment and offset in the header are written but not
 * used on loading: the caller's destination decides where the bytes land.
 */
#include <algorithm>
#include <vector>

#include "machine/core/cost.h"
#include "machine/machine.h"
#include "platform/files.h"

namespace tx::platform {

namespace {

constexpr uint8_t kMagic = 0xFD;

void saveImage(Platform::Impl& s, std::string_view name, uint16_t seg, uint16_t off, std::span<const uint8_t> bytes) {
  auto h = openFile(s, name, FileOpen::Create);
  if (!h) return;
  size_t n = bytes.size();
  // Words are stored low byte first, so a length of 0x0102 becomes 02 01. The length field has 16
  // bits, so callers must pass at most 65535 bytes.
  std::vector<uint8_t> file{kMagic,         uint8_t(seg), uint8_t(seg >> 8), uint8_t(off),
                            uint8_t(off >> 8), uint8_t(n), uint8_t(n >> 8)};
  file.insert(file.end(), bytes.begin(), bytes.end());
  struct Close {
    Platform::Impl& s;
    uint16_t h;
    ~Close() { s.closeHandle(h); }
  } close{s, *h};
  writeAll(s, *h, file);
}

// Reads the image's bytes into `out`, never more than it holds whatever the header
// says; a file that does not begin with the image byte changes nothing. Gives the count
// of bytes placed.
size_t loadImage(Platform::Impl& s, std::string_view name, std::span<uint8_t> out) {
  auto h = openFile(s, name, FileOpen::Read);
  if (!h) return 0;
  struct Close {
    Platform::Impl& s;
    uint16_t h;
    ~Close() { s.closeHandle(h); }
  } close{s, *h};
  uint8_t header[7];
  auto got = readSome(s, *h, header);
  if (!got) return 0;
  if (*got < sizeof header || header[0] != kMagic) {
    s.fail(err::kBadFileMode);
    return 0;
  }
  size_t n = size_t(header[5] | header[6] << 8);
  // With a header length of 1000 and room for 600, 600 bytes are asked for; a file that ends
  // sooner gives a smaller count.
  std::vector<uint8_t> data(std::min(n, out.size()));
  got = readSome(s, *h, data);
  if (!got) return 0;
  std::copy_n(data.begin(), *got, out.begin());
  return *got;
}

}  // namespace

void Platform::SaveMemoryImage(std::string_view name, uint16_t seg, uint16_t off, uint16_t length) {
  std::vector<uint8_t> bytes(length);
  PeekBlock(seg, off, bytes);
  saveImage(*impl_, name, seg, off, bytes);
}

void Platform::SaveMemoryImage(std::string_view name, const WordArray& array) {
  SaveMemoryImage(name, array, array.size() * 2);
}

void Platform::SaveMemoryImage(std::string_view name, const WordArray& array, size_t lengthBytes) {
  // An array of 32768 elements is 65536 bytes, one more than the header can state, so saving it
  // whole is refused here.
  if (lengthBytes > array.size() * 2 || lengthBytes > 0xFFFF) {
    impl_->fail(err::kIllegalFunctionCall);
    return;
  }
  saveImage(*impl_, name, 0, 0, array.bytes().first(lengthBytes));
}

void Platform::LoadMemoryImage(std::string_view name, WordArray& array) { loadImage(*impl_, name, array.bytes()); }

void Platform::LoadMemoryImage(std::string_view name, uint16_t seg, uint16_t off) {
  // The image stays inside the segment from the offset on.
  std::vector<uint8_t> bytes(0x10000 - size_t(off));
  size_t n = loadImage(*impl_, name, bytes);
  PokeBlock(seg, off, std::span<const uint8_t>(bytes).first(n));
}

}  // namespace tx::platform
