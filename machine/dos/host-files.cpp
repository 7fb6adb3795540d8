#include "machine/dos/host-files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#define TX_HOST_WATCHES 1
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>

#include "msdos/date-time.h"

namespace tx::machine {

namespace {

DosError fromErrno(int e, DosError otherwise) {
  switch (e) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR: return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case ELOOP:  // a symbolic link where a file was expected
    case EISDIR:
    case EEXIST:
      return DosError::AccessDenied;
    case EROFS: return DosError::WriteProtect;
    case ENOSPC:
    case EDQUOT: return DosError::DiskFull;
    case EMFILE:
    case ENFILE: return DosError::TooManyOpenFiles;
    default: return otherwise;
  }
}

// The drive's folder itself, opened so that every name is looked up inside it.
class Folder {
 public:
  explicit Folder(const std::filesystem::path& p)
      : fd_(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }
  // A drive whose folder has gone away reads like a drive without its disk.
  DosError error() const { return fd_ >= 0 ? DosError::None : DosError::NotReady; }

 private:
  int fd_;
};

// Read-only as DOS shows it: no write permission for us, or none for anyone (which the
// superuser would otherwise ignore).
bool isReadOnly(int folderFd, const std::string& name, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::faccessat(folderFd, name.c_str(), W_OK, 0) != 0;
}

constexpr std::string_view kWorkPrefix = ".tesserix-new.";

// Why an existing entry may not be replaced (0: it may, or there is none). Gives the
// permission bits of the file it would replace, 0 when there is none.
int refuseReplacing(int folderFd, const std::string& name, mode_t& mode) {
  mode = 0;
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (isReadOnly(folderFd, name, st)) return EACCES;
  mode = st.st_mode & 07777;
  return 0;
}

// Makes the empty work file for name; a leftover of ours under that name goes first.
int openWork(int folderFd, const std::string& name, mode_t mode, int& fd) {
  fd = -1;
  const std::string work = replacementWorkName(name);
  if (::unlinkat(folderFd, work.c_str(), 0) != 0 && errno != ENOENT) return errno;
  fd = ::openat(folderFd, work.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                mode ? 0600 : 0644);
  if (fd < 0) return errno;
  // A new file replacing an old one keeps its permissions, so replacing changes only
  // the bytes; a first one is made as create makes it.
  if (mode) ::fchmod(fd, mode & 0777);
  return 0;
}

int flushFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The rename is the one step at which the name changes from the old file to the new.
int renameWork(int folderFd, const std::string& name) {
  const std::string work = replacementWorkName(name);
  mode_t mode;
  if (int e = refuseReplacing(folderFd, name, mode); e != 0) return e;
  if (::renameat(folderFd, work.c_str(), folderFd, name.c_str()) != 0) return errno;
  return 0;
}

// Once renamed, the new file is in place; a folder that cannot be flushed (some file
// systems refuse fsync on a folder) still shows it, so that is no failure.
void flushFolder(int folderFd) { ::fsync(folderFd); }

// A host file's time of last change as DOS stamps it, in local time.
msdos::PackedDateTime localDosTime(time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return msdos::pack({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

}  // namespace

// The folders whose listings DOS keeps, and the host's word on changes to them.
struct HostFiles::Watch {
  struct Folder {
    std::string path;
    int wd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
    uint64_t version = 0;  // 0: changed since last asked
  };
  int fd = -1;  // the host's change notices; -1 where it has none
  bool tried = false;
  uint64_t next = 1;
  std::vector<Folder> folders;

  ~Watch() {
    if (fd >= 0) ::close(fd);
  }
#ifdef TX_HOST_WATCHES
  // Not IN_CLOSE_WRITE: a file opened for writing and closed unwritten changes nothing,
  // and each write that does is told as IN_MODIFY.
  static constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  // Marks every folder a notice is about as changed; a lost notice marks all.
  void takeNotices() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        for (auto& f : folders)
          if ((e->mask & IN_Q_OVERFLOW) || f.wd == e->wd) {
            f.version = 0;
            if (e->mask & IN_IGNORED) f.wd = -1;
          }
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  }
  uint64_t versionOf(const std::string& path) {
    if (!tried) {
      tried = true;
      fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (fd < 0) return 0;
    takeNotices();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    auto it = std::find_if(folders.begin(), folders.end(), [&](const Folder& f) { return f.path == path; });
    if (it == folders.end()) it = folders.insert(folders.end(), Folder{path});
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    if (it->wd < 0 || it->dev != st.st_dev || it->ino != st.st_ino || !same(it->mtime, st.st_mtim) ||
        !same(it->ctime, st.st_ctim)) {
      // Watched before it is listed, so whatever changes after the listing is told.
      it->version = 0;
      if (it->wd >= 0 && (it->dev != st.st_dev || it->ino != st.st_ino)) ::inotify_rm_watch(fd, it->wd);
      it->wd = ::inotify_add_watch(fd, path.c_str(), kMask);
      if (it->wd < 0) return 0;
      it->dev = st.st_dev;
      it->ino = st.st_ino;
      it->mtime = st.st_mtim;
      it->ctime = st.st_ctim;
    }
    if (it->version == 0) it->version = next++;
    return it->version;
  }
#else
  uint64_t versionOf(const std::string&) { return 0; }
#endif
};

HostFiles::HostFiles() : watch_(std::make_unique<Watch>()) {}
HostFiles::~HostFiles() = default;

uint64_t HostFiles::folderVersion(const std::filesystem::path& folder) const {
  if (refuse(false) != DosError::None) return 0;
  return watch_->versionOf(folder.string());
}

HostFile& HostFile::operator=(HostFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

HostFile::~HostFile() { close(); }

void HostFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}
}  // namespace

bool HostFiles::vanishes(int folderFd, const std::string& hostName) const {
  auto& v = faults.vanishing;
  const auto it = std::find_if(v.begin(), v.end(), [&](const std::string& n) { return sameName(n, hostName); });
  if (it == v.end()) return false;
  v.erase(it);
  ::unlinkat(folderFd, hostName.c_str(), 0);
  return true;
}

DosError HostFiles::refuse(bool changes) const {
  if (faults.noMedium) return DosError::NotReady;
  if (changes && faults.writeProtected) return DosError::WriteProtect;
  return DosError::None;
}

bool HostFiles::isPlainName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  for (char c : n)
    if (c == '/' || c == '\0') return false;
  return true;
}

DosError HostFiles::folderStatus(const std::filesystem::path& folder) const {
  if (DosError e = refuse(false); e != DosError::None) return e;
  return Folder(folder).error();
}

DosError HostFiles::list(const std::filesystem::path& folder, std::vector<Entry>& out) const {
  out.clear();
  if (DosError e = refuse(false); e != DosError::None) return e;
  Folder dir(folder);
  if (dir.error() != DosError::None) return dir.error();
  int fd = ::dup(dir.fd());
  if (fd < 0) return DosError::NotReady;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return DosError::NotReady;
  }
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!isPlainName(name)) continue;
    struct stat st {};
    if (::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;  // links, folders and devices are not DOS files
    Entry en;
    en.hostName = name;
    en.size = uint64_t(st.st_size);
    en.readOnly = isReadOnly(dir.fd(), name, st);
    const msdos::PackedDateTime stamp = localDosTime(st.st_mtime);
    en.date = stamp.date;
    en.time = stamp.time;
    out.push_back(std::move(en));
  }
  ::closedir(d);
  return DosError::None;
}

DosError HostFiles::open(const std::filesystem::path& folder, const std::string& hostName,
                         bool write, HostFile& out) const {
  if (DosError e = refuse(write); e != DosError::None) return e;
  if (!isPlainName(hostName)) return DosError::FileNotFound;
  Folder dir(folder);
  if (dir.error() != DosError::None) return dir.error();
  if (vanishes(dir.fd(), hostName)) return DosError::FileNotFound;
  int flags = (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = ::openat(dir.fd(), hostName.c_str(), flags);
  if (fd < 0) return fromErrno(errno, DosError::AccessDenied);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return DosError::AccessDenied;
  }
  // Only needed so a FIFO cannot block the open; files read and write normally.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out = HostFile(fd);
  return DosError::None;
}

DosError HostFiles::create(const std::filesystem::path& folder, const std::string& hostName,
                           HostFile& out) const {
  if (DosError e = refuse(true); e != DosError::None) return e;
  if (!isPlainName(hostName)) return DosError::PathNotFound;
  Folder dir(folder);
  if (dir.error() != DosError::None) return dir.error();
  int fd = ::openat(dir.fd(), hostName.c_str(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) return fromErrno(errno, DosError::AccessDenied);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return DosError::AccessDenied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (::ftruncate(fd, 0) != 0) {
    int e = errno;
    ::close(fd);
    return fromErrno(e, DosError::AccessDenied);
  }
  out = HostFile(fd);
  changed();
  return DosError::None;
}

DosError HostFiles::remove(const std::filesystem::path& folder, const std::string& hostName) const {
  if (DosError e = refuse(true); e != DosError::None) return e;
  if (!isPlainName(hostName)) return DosError::FileNotFound;
  Folder dir(folder);
  if (dir.error() != DosError::None) return dir.error();
  if (vanishes(dir.fd(), hostName)) return DosError::FileNotFound;
  struct stat st {};
  if (::fstatat(dir.fd(), hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return fromErrno(errno, DosError::FileNotFound);
  if (!S_ISREG(st.st_mode)) return DosError::AccessDenied;
  if (::unlinkat(dir.fd(), hostName.c_str(), 0) != 0) return fromErrno(errno, DosError::AccessDenied);
  changed();
  return DosError::None;
}

DosError HostFiles::rename(const std::filesystem::path& folder, const std::string& from,
                           const std::string& to) const {
  if (DosError e = refuse(true); e != DosError::None) return e;
  if (!isPlainName(from)) return DosError::FileNotFound;
  if (!isPlainName(to)) return DosError::AccessDenied;
  Folder dir(folder);
  if (dir.error() != DosError::None) return dir.error();
  if (vanishes(dir.fd(), from)) return DosError::FileNotFound;
  struct stat st {};
  if (::fstatat(dir.fd(), from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return fromErrno(errno, DosError::FileNotFound);
  if (!S_ISREG(st.st_mode)) return DosError::AccessDenied;
  // DOS never renames over an existing file.
  if (from != to && ::fstatat(dir.fd(), to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return DosError::AccessDenied;
  if (::renameat(dir.fd(), from.c_str(), dir.fd(), to.c_str()) != 0)
    return fromErrno(errno, DosError::AccessDenied);
  changed();
  return DosError::None;
}

DosResult<uint32_t> HostFiles::readAt(const HostFile& f, uint64_t pos, std::span<uint8_t> out) const {
  if (DosError e = refuse(false); e != DosError::None) return {0, e};
  bool failsAt = faults.readErrorAt >= 0 && pos + out.size() > uint64_t(faults.readErrorAt);
  if (failsAt) out = out.first(pos < uint64_t(faults.readErrorAt) ? size_t(faults.readErrorAt - pos) : 0);
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(f.fd(), out.data() + done, out.size() - done, off_t(pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return {uint32_t(done), DosError::ReadFault};
    }
    if (n == 0) break;
    done += size_t(n);
  }
  if (failsAt) return {uint32_t(done), DosError::ReadFault};
  return {uint32_t(done)};
}

DosResult<uint32_t> HostFiles::writeAt(const HostFile& f, uint64_t pos,
                                       std::span<const uint8_t> in) {
  if (DosError e = refuse(true); e != DosError::None) return {0, e};
  if (faults.diskFullAfter >= 0) in = in.first(std::min<size_t>(in.size(), size_t(faults.diskFullAfter)));
  size_t done = 0;
  while (done < in.size()) {
    ssize_t n = ::pwrite(f.fd(), in.data() + done, in.size() - done, off_t(pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;  // short count: disk full
      return {uint32_t(done), fromErrno(errno, DosError::WriteFault)};
    }
    if (n == 0) break;
    done += size_t(n);
  }
  if (faults.diskFullAfter >= 0) faults.diskFullAfter -= int64_t(done);
  if (done > 0) changed();
  return {uint32_t(done)};
}

DosError HostFiles::resize(const HostFile& f, uint64_t size) const {
  if (DosError e = refuse(true); e != DosError::None) return e;
  if (::ftruncate(f.fd(), off_t(size)) != 0) return fromErrno(errno, DosError::WriteFault);
  changed();
  return DosError::None;
}

DosResult<uint64_t> HostFiles::size(const HostFile& f) const {
  struct stat st {};
  if (::fstat(f.fd(), &st) != 0) return {0, DosError::ReadFault};
  return {uint64_t(st.st_size)};
}

DosError HostFiles::setTime(const HostFile& f, uint16_t date, uint16_t time) const {
  const msdos::DateTime when = msdos::unpack({date, time});
  std::tm tm{};
  tm.tm_year = when.year - 1900;
  tm.tm_mon = when.month - 1;
  tm.tm_mday = when.day;
  tm.tm_hour = when.hour;
  tm.tm_min = when.minute;
  tm.tm_sec = when.second;
  tm.tm_isdst = -1;
  time_t t = std::mktime(&tm);
  if (t == time_t(-1)) return DosError::None;
  timespec ts[2];
  ts[0].tv_sec = t;
  ts[0].tv_nsec = 0;
  ts[1] = ts[0];
  ::futimens(f.fd(), ts);  // a time that cannot be set loses no data
  return DosError::None;
}

DosError HostFiles::createReplacement(const std::filesystem::path& folder, const std::string& hostName,
                                     HostFile& out) const {
  if (DosError e = refuse(true); e != DosError::None) return e;
  if (!isPlainName(hostName)) return DosError::PathNotFound;
  Folder dir(folder);
  if (dir.error() != DosError::None) return dir.error();
  mode_t mode;
  if (int e = refuseReplacing(dir.fd(), hostName, mode); e != 0) return fromErrno(e, DosError::AccessDenied);
  int fd;
  if (int e = openWork(dir.fd(), hostName, mode, fd); e != 0) return fromErrno(e, DosError::AccessDenied);
  out = HostFile(fd);
  changed();
  return DosError::None;
}

DosError HostFiles::commitReplacement(const std::filesystem::path& folder, const std::string& hostName,
                                     HostFile& f) const {
  DosError result = refuse(true);
  Folder dir(folder);
  if (result == DosError::None) result = dir.error();
  const std::string work = replacementWorkName(hostName);
  if (result == DosError::None && vanishes(dir.fd(), work)) result = DosError::FileNotFound;
  if (result == DosError::None) {
    if (int e = flushFile(f.fd()); e != 0) result = fromErrno(e, DosError::WriteFault);
  }
  f.close();
  if (result == DosError::None) {
    changed();
    if (int e = renameWork(dir.fd(), hostName); e != 0) result = fromErrno(e, DosError::AccessDenied);
  }
  if (result != DosError::None) {
    if (dir.fd() >= 0 && ::unlinkat(dir.fd(), work.c_str(), 0) == 0) changed();
    return result;
  }
  changed();
  flushFolder(dir.fd());
  changed();
  return DosError::None;
}

void HostFiles::dropReplacement(const std::filesystem::path& folder, const std::string& hostName, HostFile& f) const {
  f.close();
  Folder dir(folder);
  if (dir.fd() >= 0 && ::unlinkat(dir.fd(), replacementWorkName(hostName).c_str(), 0) == 0) changed();
}

void HostFiles::clearLeftovers(const std::filesystem::path& folder) const {
  Folder dir(folder);
  if (dir.fd() < 0) return;
  int fd = ::dup(dir.fd());
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  std::vector<std::string> ours;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    struct stat st {};
    if (!isReplacementWorkName(name) || ::fstatat(dir.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) ours.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : ours) ::unlinkat(dir.fd(), name.c_str(), 0);
}

std::string replacementWorkName(const std::string& hostName) { return std::string(kWorkPrefix) + hostName; }

bool isReplacementWorkName(const std::string& hostName) {
  return hostName.size() > kWorkPrefix.size() && hostName.compare(0, kWorkPrefix.size(), kWorkPrefix) == 0;
}

std::error_code WriteFileAtomically(const std::filesystem::path& folder, const std::string& name,
                                    std::span<const uint8_t> bytes, const std::function<void()>& afterStep) {
  auto fail = [](int e) { return std::error_code(e, std::generic_category()); };
  auto stepDone = [&] {
    if (afterStep) afterStep();
  };
  if (!HostFiles::isPlainName(name) || isReplacementWorkName(name)) return fail(EINVAL);
  Folder dir(folder);
  if (dir.fd() < 0) return fail(errno);
  mode_t mode;
  if (int e = refuseReplacing(dir.fd(), name, mode); e != 0) return fail(e);
  int fd;
  if (int e = openWork(dir.fd(), name, mode, fd); e != 0) return fail(e);
  HostFile file(fd);
  stepDone();
  int error = 0;
  size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    else if (n == 0) error = ENOSPC;
    else done += size_t(n);
  }
  if (error == 0) {
    stepDone();
    error = flushFile(fd);
  }
  file.close();
  if (error == 0) {
    stepDone();
    error = renameWork(dir.fd(), name);
  }
  if (error != 0) {
    ::unlinkat(dir.fd(), replacementWorkName(name).c_str(), 0);
    return fail(error);
  }
  stepDone();
  flushFolder(dir.fd());
  stepDone();
  return {};
}

}  // namespace tx::machine
