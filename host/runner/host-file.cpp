/*
 * Opens host files for reading whole or for writing, and accepts only regular ones. Both functions
 * open first and then check the open descriptor with fstat, so the file judged is the file used.
 * Success is nullopt and failure a one-line reason; the reader closes its descriptor itself, while
 * the writer leaves it open for the caller.
 */
#include "host/runner/host-file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tx::host {

namespace {

// Takes a larger unit only when it divides exactly, so the bound is never rounded: 65536 gives "64
// KB", 1536 stays "1536 bytes".
std::string sizeText(uint64_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> readRegularFile(const std::filesystem::path& file, uint64_t maxBytes,
                                           const std::string& what, std::string& text) {
  const std::string name = what + " " + file.string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "cannot read " + name + ": " + std::strerror(errno);
  struct stat st {};
  std::optional<std::string> why;
  if (::fstat(fd, &st) != 0)
    why = "cannot read " + name + ": " + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    why = name + " is not a regular file";
  else if (uint64_t(st.st_size) > maxBytes)
    why = name + " is larger than " + sizeText(maxBytes);
  if (!why) {
    // One byte more than the bound shows a file that grew since it was looked at.
    text.assign(size_t(st.st_size) + 1, '\0');
    size_t got = 0;
    for (;;) {
      // A full buffer must grow before the next read, since a read of zero bytes returns 0 and
      // would pass for the end of the file. From a reported size of 0 it goes 1, 3, 7 and so on,
      // up to maxBytes + 1.
      if (got == text.size()) {
        if (got > maxBytes) break;
        text.resize(std::min<uint64_t>(maxBytes + 1, got * 2 + 1));
      }
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = "cannot read " + name + ": " + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += size_t(n);
    }
    if (!why && got > maxBytes) why = name + " is larger than " + sizeText(maxBytes);
    // Drops the spare bytes, or all of them after a failed read; a refusal before the reading
    // leaves text untouched.
    text.resize(why ? 0 : got);
  }
  ::close(fd);
  return why;
}

std::optional<std::string> createRegularFile(const std::filesystem::path& file, const std::string& what, int& fd) {
  const std::string name = what + " " + file.string();
  // No O_TRUNC here: the contents are cut only once fstat has shown a regular file.
  fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // A FIFO nobody reads refuses a non-blocking open for writing.
    if (errno == ENXIO || errno == EISDIR) return name + " is not a regular file";
    return "cannot write " + name + ": " + std::strerror(errno);
  }
  struct stat st {};
  std::optional<std::string> why;
  if (::fstat(fd, &st) != 0) why = "cannot write " + name + ": " + std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) why = name + " is not a regular file";
  else if (::ftruncate(fd, 0) != 0) why = "cannot write " + name + ": " + std::strerror(errno);
  if (why) {
    ::close(fd);
    fd = -1;
    return why;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::nullopt;
}

}  // namespace tx::host
