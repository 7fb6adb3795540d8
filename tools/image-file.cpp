/*
 * Turns picture bytes, or a regular file that holds them, into an RgbImage. loadImageFile opens
 * the path, checks type and size on the open descriptor, reads the contents into memory and passes
 * them to decodeImage. That picks a decoder by the leading bytes, so a file's extension plays no
 * part. Failures come back as false plus a reason, which a caller can decline by passing a null
 * error.
 */
#include "tools/image-file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/image-decoders.h"

namespace tx::tools {

namespace {

// The cast matters where char is signed: the first PNG byte 0x89 would be -119 there and never
// equal the 137 read from the file.
bool startsWith(std::span<const uint8_t> b, std::string_view magic) {
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin(),
                                                [](char m, uint8_t c) { return uint8_t(m) == c; });
}

// Whole multiples of 2^20 are named in megapixels, so 67108864 gives "64-megapixel"; 1000000 is no
// multiple and gives "1000000-pixel".
std::string megapixels(uint64_t pixels) {
  return pixels % (1u << 20) == 0 ? std::to_string(pixels >> 20) + "-megapixel"
                                  : std::to_string(pixels) + "-pixel";
}

// Closes the descriptor however the read ends.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string tooLargeReason(uint64_t width, uint64_t height, uint64_t maxPixels) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
         megapixels(maxPixels) + " limit";
}

bool decodeImage(std::span<const uint8_t> bytes, RgbImage& out, std::string* error, uint64_t maxPixels) {
  std::string why;
  bool ok = false;
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n"))
    ok = decodePng(bytes, maxPixels, out, why);
  else if (startsWith(bytes, "\xFF\xD8\xFF"))
    ok = decodeJpeg(bytes, maxPixels, out, why);
  else if (startsWith(bytes, "BM"))
    ok = decodeBmp(bytes, maxPixels, out, why);
  else if (startsWith(bytes, "GIF8"))
    why = "a GIF picture, which is not read: save it as PNG";
  else
    why = "not a PNG, JPEG or BMP picture";
  if (!ok) {
    // A decoder may have filled part of the picture before failing; the caller gets an empty one
    // instead.
    out = {};
    if (error) *error = why;
  }
  return ok;
}

bool loadImageFile(const std::filesystem::path& path, RgbImage& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Without blocking, so that a FIFO is refused rather than waited on.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (f.fd < 0) return fail(errno == ENOENT ? "no such file" : std::string("cannot open the file: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("a folder, not a picture");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  // Must come before the buffer is made, since st_size alone sets how much is allocated.
  if (uint64_t(st.st_size) > kMaxImageFileBytes)
    return fail("the file is larger than " + std::to_string(kMaxImageFileBytes >> 20) + " MB");
  std::vector<uint8_t> bytes(size_t(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    if (n == 0) break;  // it shrank while read: what is there is decoded
    got += size_t(n);
  }
  // Cuts off the zero bytes left over when the file ended before its stated size.
  bytes.resize(got);
  return decodeImage(bytes, out, error);
}

}  // namespace tx::tools
