#include "tools/folder-files.h"

#include "machine/charset/charset.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tx::tools {

namespace {

std::function<void(WriteStep, const std::string&)>& stepHook() {
  static std::function<void(WriteStep, const std::string&)> hook;
  return hook;
}

void step(WriteStep s, const std::string& name) {
  if (stepHook()) stepHook()(s, name);
}

// Puts a file's or a folder's changes on the disk. In the web page fsync is a sync of
// the whole browser store that suspends the program, which a call from the page's own
// script cannot survive; the page syncs its drive itself.
int flushToDisk(int fd) {
#ifdef __EMSCRIPTEN__
  (void)fd;
  return 0;
#else
  return ::fsync(fd);
#endif
}

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// ASCII letters in upper case; the second byte of a Shift-JIS character is left as it is.
std::string upper(std::string s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))
      ++i;
    else if (c >= 'a' && c <= 'z')
      s[i] = char(c - 'a' + 'A');
  }
  return s;
}

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

void setWriteStepHook(std::function<void(WriteStep, const std::string&)> hook) { stepHook() = std::move(hook); }

std::optional<Folder> Folder::open(const std::filesystem::path& path, std::string* error, bool create) {
  std::error_code ec;
  if (create) std::filesystem::create_directories(path, ec);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (error) *error = e == ENOTDIR ? "not a folder" : ec ? ec.message() : std::strerror(e);
    return std::nullopt;
  }
  return Folder(fd, path);
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

// The work names of DOS's own whole-file replace: whatever bears the prefix is ours, and
// DOS clears what a killed write left when it next maps the folder.
std::string Folder::workName(const std::string& name) { return ".tesserix-new." + name; }

Folder::Kind Folder::kind(const std::string& name) const {
  struct stat st {};
  if (!isPlainName(name) || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::kMissing;
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  return S_ISREG(st.st_mode) ? Kind::kFile : Kind::kOther;
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> out;
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return out;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return out;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(n);
  }
  ::closedir(dir);
  return out;
}

std::optional<std::string> Folder::findDosName(const std::string& dosName) const {
  for (const std::string& n : names()) {
    if (upper(n) == dosName) return n;
    // A name in UTF-8 stands for its Shift-JIS form, as the drive shows it.
    bool ok = false;
    const std::string sjis = machine::utf8ToSjis(n, &ok);
    if (ok && sjis != n && upper(sjis) == dosName) return n;
  }
  return std::nullopt;
}

std::string Folder::hostNameFor(const std::string& dosName) {
  const std::string utf8 = machine::sjisToUtf8(dosName);
  bool ok = false;
  return machine::utf8ToSjis(utf8, &ok) == dosName && ok ? utf8 : dosName;
}

std::string Folder::shownName(const std::string& hostName) {
  bool ok = false;
  machine::utf8ToSjis(hostName, &ok);
  return ok ? hostName : machine::sjisToUtf8(hostName);
}

std::optional<std::vector<uint8_t>> Folder::read(const std::string& name, uint64_t maxBytes) const {
  if (!isPlainName(name)) return std::nullopt;
  const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= maxBytes) {
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t got = 0;
    bool good = true;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        good = n == 0;
        break;
      }
      got += size_t(n);
    }
    bytes.resize(got);
    if (good) out = std::move(bytes);
  }
  ::close(fd);
  return out;
}

bool Folder::writeAtomically(const std::string& name, std::span<const uint8_t> bytes, std::string* error) const {
  if (!isPlainName(name)) return fail(error, "\"" + name + "\" is no plain file name");
  mode_t mode = 0666;
  switch (kind(name)) {
    case Kind::kLink:
      return fail(error, name + " is a symbolic link: not written through it");
    case Kind::kOther:
      return fail(error, name + " is not a regular file: not replaced");
    case Kind::kFile: {
      if (::faccessat(fd_, name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(error, name + " is read-only: not replaced");
      struct stat st {};
      if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) mode = st.st_mode & 07777;
      break;
    }
    case Kind::kMissing:
      break;
  }
  const std::string work = workName(name);
  ::unlinkat(fd_, work.c_str(), 0);  // ours, left by a write that was killed
  const int fd = ::openat(fd_, work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return fail(error, "cannot write " + name + ": " + std::strerror(errno));
  auto abandon = [&](int e) {
    ::close(fd);
    ::unlinkat(fd_, work.c_str(), 0);
    return fail(error, "cannot write " + name + ": " + std::strerror(e));
  };
  if (mode != 0666) ::fchmod(fd, mode);
  step(WriteStep::kCreated, name);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon(n < 0 ? errno : ENOSPC);
    done += size_t(n);
  }
  step(WriteStep::kWritten, name);
  if (flushToDisk(fd) != 0) return abandon(errno);
  step(WriteStep::kFlushed, name);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlinkat(fd_, work.c_str(), 0);
    return fail(error, "cannot write " + name + ": " + std::strerror(e));
  }
  if (::renameat(fd_, work.c_str(), fd_, name.c_str()) != 0) {
    const int e = errno;
    ::unlinkat(fd_, work.c_str(), 0);
    return fail(error, "cannot write " + name + ": " + std::strerror(e));
  }
  step(WriteStep::kRenamed, name);
  // The rename is only lasting once the folder is on disk too.
  if (flushToDisk(fd_) != 0 && errno == EIO) return fail(error, "cannot write " + name + ": " + std::strerror(EIO));
  step(WriteStep::kFolderFlushed, name);
  return true;
}

bool Folder::remove(const std::string& name, std::string* error) const {
  if (!isPlainName(name)) return fail(error, "\"" + name + "\" is no plain file name");
  if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
    return fail(error, "cannot remove " + name + ": " + std::strerror(errno));
  // Lasting once the folder is on disk.
  (void)flushToDisk(fd_);
  return true;
}

}  // namespace tx::tools
