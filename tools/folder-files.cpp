#include "tools/folder-files.h"

#include "machine/charset/charset.h"
#include "msdos/names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <system_error>

namespace tx::tools {

namespace {

// The hook lives inside a function so that it is constructed on first use, whatever order other
// static objects start in.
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

// A slash or a lone ".." would let the *at calls reach outside the folder, and an embedded zero
// would cut the name short at c_str().
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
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
    // The error from creating the folder is preferred to the one from opening it: after a refused
    // creation, the open would often say only that nothing is there.
    if (error) *error = e == ENOTDIR ? "not a folder" : ec ? ec.message() : std::strerror(e);
    return std::nullopt;
  }
  return Folder(fd, path);
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

// The work names of DOS's own whole-file replace, ".tesserix-new.OWNER.NAME": whatever
// bears the prefix is ours, and DOS clears what a killed write left when it next maps the
// folder. The owner (process id and random bits) makes the name this writer's alone, and
// the lock held while it is written tells DOS its writer is still there.
std::string Folder::workName(const std::string& name) {
  static std::mt19937_64 random{[] {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device() ^ uint64_t(::time(nullptr));
  }()};
  static std::mutex lock;
  uint64_t draw;
  {
    std::lock_guard<std::mutex> hold(lock);
    draw = random();
  }
  char owner[40];
  std::snprintf(owner, sizeof owner, "%ld-%016llx", long(::getpid()), static_cast<unsigned long long>(draw));
  return ".tesserix-new." + std::string(owner) + "." + name;
}

Folder::Kind Folder::kind(const std::string& name) const {
  struct stat st {};
  // The entry itself is examined, not a link's target. A failed stat of whatever cause also counts
  // as missing.
  if (!isPlainName(name) || ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::kMissing;
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  return S_ISREG(st.st_mode) ? Kind::kFile : Kind::kOther;
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> out;
  // A fresh open has its own read position; a dup of fd_ would share one, and a second listing
  // would start where the first had ended.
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
    if (msdos::upper(n) == dosName) return n;
    // A name in UTF-8 stands for its Shift-JIS form, as the drive shows it.
    bool ok = false;
    const std::string sjis = machine::utf8ToSjis(n, &ok);
    if (ok && sjis != n && msdos::upper(sjis) == dosName) return n;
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
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe. The type and size
  // are then checked on the descriptor itself, so a swap of the name in between does not matter.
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
        // End of file before the expected size means the file shrank meanwhile, and the shorter
        // content is kept. A read error gives no result at all.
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

// Removes the work files for name that killed writes left: those no writer holds locked
// (where the file system keeps no locks, those whose process is gone).
void Folder::clearDeadWork(const std::string& name) const {
  const std::string prefix = ".tesserix-new.", tail = "." + name;
  for (const std::string& n : names()) {
    if (n.size() < prefix.size() + name.size() || n.compare(0, prefix.size(), prefix) != 0 ||
        n.compare(n.size() - tail.size(), std::string::npos, tail) != 0 || kind(n) != Kind::kFile)
      continue;
    const int fd = ::openat(fd_, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!gone && errno != EWOULDBLOCK) {
      const long pid = std::strtol(n.c_str() + prefix.size(), nullptr, 10);
      gone = pid <= 0 || (pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
    }
    struct stat mine {}, named {};
    if (gone && ::fstat(fd, &mine) == 0 && ::fstatat(fd_, n.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
      ::unlinkat(fd_, n.c_str(), 0);
    ::close(fd);
  }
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
  std::string work;
  int fd = -1;
  // A name already taken (something planted under it) is stepped around with a new draw;
  // a file taken by a start clearing leftovers before it was locked is made anew.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    work = workName(name);
    fd = ::openat(fd_, work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(error, "cannot write " + name + ": " + std::strerror(errno));
    }
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct stat mine {}, named {};
    const bool still = ::fstat(fd, &mine) == 0 && ::fstatat(fd_, work.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
    if ((!locked && errno == EWOULDBLOCK) || !still) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return fail(error, "cannot write " + name + ": " + std::strerror(EEXIST));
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
  // Renamed while still open and locked, so no start takes it for a leftover first.
  if (::renameat(fd_, work.c_str(), fd_, name.c_str()) != 0) return abandon(errno);
  if (::close(fd) != 0 && errno == EIO) return fail(error, "cannot write " + name + ": " + std::strerror(EIO));
  step(WriteStep::kRenamed, name);
  clearDeadWork(name);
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
