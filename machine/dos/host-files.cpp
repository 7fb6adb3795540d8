#include "machine/dos/host-files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#define TX_HOST_WATCHES 1
#endif

#include <algorithm>
#include <cctype>
#include <map>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <random>

#include "msdos/date-time.h"

namespace tx::machine {

namespace {

// The caller picks what an unlisted errno means: WriteFault after a failed write, FileNotFound
// after a failed lookup. EEXIST comes out as AccessDenied, not FileExists.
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
  // O_DIRECTORY makes the open fail on a plain file. After a failure fd_ is -1 and errno still
  // tells why, which WriteFileAtomically reads straight after construction.
  explicit Folder(const std::filesystem::path& p)
      : fd_(::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  // One owner per descriptor: a copy would close the same number twice, and by then it may belong
  // to another file.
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
  // A file of mode 0444 is read-only even to the superuser through the first test; one of mode
  // 0644 owned by somebody else is caught by the second. faccessat follows links here, so callers
  // rule links out first.
  return (st.st_mode & 0222) == 0 || ::faccessat(folderFd, name.c_str(), W_OK, 0) != 0;
}

// The work file lies beside the name it is for, because a rename is a single step only within one
// file system.
constexpr std::string_view kWorkPrefix = ".tesserix-new.";

// Why an existing entry may not be replaced (0: it may, or there is none). Gives the
// permission bits of the file it would replace, 0 when there is none.
int refuseReplacing(int folderFd, const std::string& name, mode_t& mode) {
  // Cleared before any return, so a name without a file leaves 0, which openWork takes as "first
  // file".
  mode = 0;
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode)) return ELOOP;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EACCES;
  if (isReadOnly(folderFd, name, st)) return EACCES;
  // Cannot be 0 here: isReadOnly has already turned away files without a write bit. That keeps 0
  // free to mean that no file exists.
  mode = st.st_mode & 07777;
  return 0;
}

// Whether name in the folder is still the very file open as fd.
bool stillNamed(int folderFd, const std::string& name, int fd) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::fstatat(folderFd, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes the empty work file for name under a work name of its own, locked for as long as
// it is open, so a start that clears leftovers knows its writer is still there.
int openWork(int folderFd, const std::string& name, mode_t mode, int& fd, std::string& work) {
  fd = -1;
  // A name already taken (something planted under it) is stepped around with a new draw.
  for (int attempt = 0; attempt < 8; ++attempt) {
    work = replacementWorkName(name, newWorkOwner());
    fd = ::openat(folderFd, work.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  mode ? 0600 : 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // A start clearing leftovers may have seen the file in the instant before the lock
    // and taken it: then it is no longer ours, and a new one is made. Where the file
    // system has no locks, the process id in the name tells instead.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if ((!locked && errno == EWOULDBLOCK) || !stillNamed(folderFd, work, fd)) {
      ::close(fd);
      fd = -1;
      continue;
    }
    // A new file replacing an old one keeps its permissions, so replacing changes only
    // the bytes; a first one is made as create makes it.
    if (mode) ::fchmod(fd, mode & 0777);
    return 0;
  }
  return EEXIST;
}

// Gives 0 or an errno. A flush interrupted by a signal is tried again; any other failure must stop
// the rename, since the bytes may not be on the disk.
int flushFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// The rename is the one step at which the name changes from the old file to the new. Only
// the writer's own file, as it made and flushed it, is ever put in place.
int renameWork(int folderFd, const std::string& name, const std::string& work, int fd) {
  mode_t mode;
  if (int e = refuseReplacing(folderFd, name, mode); e != 0) return e;
  if (!stillNamed(folderFd, work, fd)) return ENOENT;
  if (::renameat(folderFd, work.c_str(), folderFd, name.c_str()) != 0) return errno;
  return 0;
}

// Removes a work file that its writer could not put in place. Where the folder could not
// be opened, by its path: the name is this writer's own, so nothing else can bear it.
void removeWork(int folderFd, const std::filesystem::path& folder, const std::string& work) {
  if (work.empty()) return;
  if (folderFd >= 0) ::unlinkat(folderFd, work.c_str(), 0);
  else ::unlink((folder / work).c_str());
}

// Whether the writer of a leftover work file is gone. Its lock went with it; where the
// file system keeps no locks, the process named in the file's name is asked after (an
// older build's name names none).
bool writerGone(int fd, const std::string& work) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  const std::string rest = work.substr(kWorkPrefix.size());
  const size_t dash = rest.find('-');
  const size_t dot = rest.find('.');
  if (dash == std::string::npos || dash == 0 || (dot != std::string::npos && dot < dash)) return true;
  pid_t pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9' || pid > 100000000) return true;
    pid = pid * 10 + (rest[i] - '0');
  }
  return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the work files in the folder whose writers are gone: all of them, or those for
// one name (".tesserix-new." + anything + "." + forName, or an older build's name).
void clearDeadWork(int folderFd, const std::string& forName) {
  int fd = ::dup(folderFd);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  auto forIt = [&](const std::string& name) {
    if (forName.empty()) return true;
    return name.size() >= forName.size() + kWorkPrefix.size() &&
           name.compare(name.size() - forName.size() - 1, std::string::npos, "." + forName) == 0;
  };
  std::vector<std::string> found;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    struct stat st {};
    if (name.compare(0, kWorkPrefix.size(), kWorkPrefix) != 0 || name.size() <= kWorkPrefix.size() || !forIt(name) ||
        ::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISREG(st.st_mode)) found.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : found) {
    const int f = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (f < 0) continue;
    // Removed while this holds its lock, and only if it is still the file looked at.
    if (writerGone(f, name) && stillNamed(folderFd, name, f)) ::unlinkat(folderFd, name.c_str(), 0);
    ::close(f);
  }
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
    bool untold = false;   // on a file system whose changes are not told
    // The entries told changed since the version was given, each with the number of
    // the last notice about it, so that a listing can be mended entry by entry.
    std::map<std::string, uint64_t> touched;
    uint64_t seq = 0;
    bool told = false;  // a notice naming an entry came since the folder was last looked at
  };
  // Past this many entries changed, a listing is read anew rather than mended.
  static constexpr size_t kMostTouched = 1024;
  int fd = -1;  // the host's change notices; -1 where it has none
  // inotify is set up at most once; if that fails, later calls answer 0 without trying again.
  bool tried = false;
  // One counter serves all the folders, so a number is not handed out twice. It starts at 1
  // because 0 means that no version is known.
  uint64_t next = 1;
  std::vector<Folder> folders;

  ~Watch() {
    if (fd >= 0) closeWithoutWaiting(fd);
  }
#ifdef TX_HOST_WATCHES
  // Letting go of the last hold on the host's notices waits in the kernel until its
  // marks are released: milliseconds, most of the end of a short headless run. A
  // grandchild of ours takes that wait instead: it keeps a copy of the descriptor,
  // closes all else, lets go of the notices and ends on its own, while we drop our copy
  // and go on. Where no process can be made, the close waits as before.
  static void closeWithoutWaiting(int fd) {
    // The grandchild lets go only once every other copy is gone (the pipe's end at EOF),
    // or it would be the one waiting while the last copy, ours, is dropped.
    int gate[2];
    if (::pipe2(gate, O_CLOEXEC) != 0) {
      ::close(fd);
      return;
    }
    // The child shares our memory until it ends (vfork), so only the grandchild copies it.
    const pid_t child = ::vfork();
    if (child == 0) {
      if (::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0) == 0) {
        ::close(gate[1]);
        closeAllBut(fd, gate[0]);
        char c;
        while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::close(fd);
      }
      ::_exit(0);
    }
    ::close(fd);
    ::close(gate[1]);
    ::close(gate[0]);
    if (child > 0)
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
  }
  static void closeAllBut(int a, int b) {
    const int lo = std::min(a, b), hi = std::max(a, b);
#ifdef SYS_close_range
    if ((lo == 0 || ::syscall(SYS_close_range, 0u, unsigned(lo) - 1, 0u) == 0) &&
        (hi == lo + 1 || ::syscall(SYS_close_range, unsigned(lo) + 1, unsigned(hi) - 1, 0u) == 0) &&
        ::syscall(SYS_close_range, unsigned(hi) + 1, ~0u, 0u) == 0)
      return;
#endif
    for (int f = 0; f < 1024; ++f)
      if (f != a && f != b) ::close(f);
  }
#else
  static void closeWithoutWaiting(int fd) { ::close(fd); }
#endif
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
        for (auto& f : folders) {
          if (!(e->mask & IN_Q_OVERFLOW) && f.wd != e->wd) continue;
          const bool aboutEntry = e->len > 0 && !(e->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF));
          if (aboutEntry && f.version != 0 && (f.touched.size() < kMostTouched || f.touched.count(e->name))) {
            f.touched[e->name] = ++f.seq;
            f.told = true;
            continue;
          }
          f.version = 0;
          if (e->mask & IN_IGNORED) f.wd = -1;
        }
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
  }
  // Folders whose changes the host's notices do not cover: on a network or a FUSE file
  // system a change made on the far side, or by the file system itself, is never told.
  static bool toldNothing(const std::string& path) {
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0) return true;
    switch (static_cast<uint32_t>(fs.f_type)) {
      case 0x6969:      // NFS
      case 0x517B:      // SMB
      case 0xFF534D42:  // CIFS
      case 0xFE534D42:  // SMB2
      case 0x65735546:  // FUSE (sshfs, virtiofs, rclone, ...)
      case 0x01021997:  // 9P
      case 0x00C36400:  // Ceph
      case 0x5346414F:  // AFS
      case 0x73757245:  // Coda
      case 0x0BD00BD0:  // Lustre
      case 0x786F4256:  // VirtualBox shared folders
        return true;
      default: return false;
    }
  }
  uint64_t versionOf(const std::string& path, uint64_t* seen, std::vector<std::string>* names) {
    if (!tried) {
      tried = true;
      fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (fd < 0) return 0;
    takeNotices();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    auto it = std::find_if(folders.begin(), folders.end(), [&](const Folder& f) { return f.path == path; });
    if (it == folders.end()) it = folders.insert(folders.end(), Folder{});
    if (it->path.empty()) it->path = path;
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    if (it->dev != st.st_dev || it->ino != st.st_ino) it->untold = toldNothing(path);
    if (it->untold) {
      it->dev = st.st_dev;
      it->ino = st.st_ino;
      return 0;
    }
    // Entries made, removed or renamed change the folder's own times too; told by name,
    // they need no new reading.
    if (it->told && it->wd >= 0 && it->dev == st.st_dev && it->ino == st.st_ino) {
      it->mtime = st.st_mtim;
      it->ctime = st.st_ctim;
    }
    it->told = false;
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
    if (it->version == 0) {
      it->version = next++;
      it->touched.clear();
      if (seen) *seen = it->seq;
      return it->version;
    }
    if (seen) {
      for (const auto& [name, at] : it->touched)
        if (at > *seen && names) names->push_back(name);
      *seen = it->seq;
    }
    return it->version;
  }
#else
  uint64_t versionOf(const std::string&, uint64_t*, std::vector<std::string>*) { return 0; }
#endif
};

HostFiles::HostFiles() : watch_(std::make_unique<Watch>()) {}
// Defined here, where Watch is a complete type, as unique_ptr needs in order to delete it.
HostFiles::~HostFiles() = default;

uint64_t HostFiles::folderVersion(const std::filesystem::path& folder, uint64_t* seen,
                                  std::vector<std::string>* changed) const {
  if (refuse(false) != DosError::None) return 0;
  return watch_->versionOf(folder.string(), seen, changed);
}

HostFile& HostFile::operator=(HostFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    work_ = std::move(o.work_);
    o.fd_ = -1;
    o.work_.clear();
  }
  return *this;
}

HostFile::~HostFile() { close(); }

// May be called repeatedly. Resetting fd_ matters because the host reuses numbers, and a second
// close could hit another file.
void HostFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {
// Compares without regard to case. The sizes come first because std::equal reads as many bytes of
// b as a has; the casts are needed because toupper is undefined for negative values.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}
}  // namespace

// Plays a file deleted behind DOS's back: if the name is on the fault list, it is really unlinked
// and the caller reports it missing. Each entry works once, so a name must be listed twice to
// vanish twice.
bool HostFiles::vanishes(int folderFd, const std::string& hostName) const {
  auto& v = faults.vanishing;
  const auto it = std::find_if(v.begin(), v.end(), [&](const std::string& n) { return sameName(n, hostName); });
  if (it == v.end()) return false;
  v.erase(it);
  ::unlinkat(folderFd, hostName.c_str(), 0);
  return true;
}

// A missing medium outranks write protection: with both faults on, a write gives NotReady.
DosError HostFiles::refuse(bool changes) const {
  if (faults.noMedium) return DosError::NotReady;
  if (changes && faults.writeProtected) return DosError::WriteProtect;
  return DosError::None;
}

// Keeps the lookups inside the folder: a slash or ".." could lead out of it, and a zero byte would
// cut c_str() short, so that the name used differs from the one checked.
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

namespace {
HostFiles::Entry entryOf(int folderFd, const std::string& name, const struct stat& st) {
  HostFiles::Entry en;
  en.hostName = name;
  en.size = uint64_t(st.st_size);
  en.readOnly = isReadOnly(folderFd, name, st);
  const msdos::PackedDateTime stamp = localDosTime(st.st_mtime);
  en.date = stamp.date;
  en.time = stamp.time;
  return en;
}
}  // namespace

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
    out.push_back(entryOf(dir.fd(), name, st));
  }
  ::closedir(d);
  return DosError::None;
}

DosError HostFiles::entry(const std::filesystem::path& folder, const std::string& hostName, Entry& out) const {
  if (DosError e = refuse(false); e != DosError::None) return e;
  if (!isPlainName(hostName)) return DosError::FileNotFound;
  Folder dir(folder);
  if (dir.error() != DosError::None) return dir.error();
  struct stat st {};
  if (::fstatat(dir.fd(), hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return DosError::FileNotFound;
  out = entryOf(dir.fd(), hostName, st);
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
  // A file made read-only since it was listed (the superuser could still open it) is
  // refused as it would have been then.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (write && isReadOnly(dir.fd(), hostName, st))) {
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
  struct stat was {};
  if (::fstatat(dir.fd(), hostName.c_str(), &was, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(was.st_mode) &&
      isReadOnly(dir.fd(), hostName, was))
    return DosError::AccessDenied;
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
  if (!S_ISREG(st.st_mode) || isReadOnly(dir.fd(), hostName, st)) return DosError::AccessDenied;
  if (::unlinkat(dir.fd(), hostName.c_str(), 0) != 0) return fromErrno(errno, DosError::AccessDenied);
  changed();
  return DosError::None;
}

DosError HostFiles::rename(const std::filesystem::path& folder, const std::string& from,
                           const std::string& to) const {
  if (DosError e = refuse(true); e != DosError::None) return e;
  if (!isPlainName(from)) return DosError::FileNotFound;
  // A bad new name is AccessDenied, whereas a bad old name counts as a file that is not there.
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
  // A rename to the very same name gets this far, and renameat then succeeds without changing
  // anything.
  if (::renameat(dir.fd(), from.c_str(), dir.fd(), to.c_str()) != 0)
    return fromErrno(errno, DosError::AccessDenied);
  changed();
  return DosError::None;
}

DosResult<uint32_t> HostFiles::readAt(const HostFile& f, uint64_t pos, std::span<uint8_t> out) const {
  if (DosError e = refuse(false); e != DosError::None) return {0, e};
  bool failsAt = faults.readErrorAt >= 0 && pos + out.size() > uint64_t(faults.readErrorAt);
  // The bytes before the faulty place are still delivered. With readErrorAt 100, a read of 50 at
  // 80 is cut to 20 and returns 20 with ReadFault; a read at 120 returns 0 with ReadFault.
  if (failsAt) out = out.first(pos < uint64_t(faults.readErrorAt) ? size_t(faults.readErrorAt - pos) : 0);
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(f.fd(), out.data() + done, out.size() - done, off_t(pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return {uint32_t(done), DosError::ReadFault};
    }
    // End of file: a short count without an error.
    if (n == 0) break;
    done += size_t(n);
  }
  if (failsAt) return {uint32_t(done), DosError::ReadFault};
  return {uint32_t(done)};
}

DosResult<uint32_t> HostFiles::writeAt(const HostFile& f, uint64_t pos,
                                       std::span<const uint8_t> in) {
  if (DosError e = refuse(true); e != DosError::None) return {0, e};
  // The fault counts down the room left. With 100 left, a write of 60 leaves 40; the next write of
  // 60 stores 40 and returns that short count, and later ones store 0.
  if (faults.diskFullAfter >= 0) in = in.first(std::min<size_t>(in.size(), size_t(faults.diskFullAfter)));
  size_t done = 0;
  while (done < in.size()) {
    ssize_t n = ::pwrite(f.fd(), in.data() + done, in.size() - done, off_t(pos + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Leaves the loop without an error, since a short count is how the caller learns of a full
      // disk.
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

// Lengthens as well as cuts; the bytes added read as zero.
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
  std::string work;
  if (int e = openWork(dir.fd(), hostName, mode, fd, work); e != 0) return fromErrno(e, DosError::AccessDenied);
  out = HostFile(fd, std::move(work));
  changed();
  return DosError::None;
}

bool HostFiles::workVanishes(int folderFd, const std::string& hostName, const std::string& work) const {
  auto& v = faults.vanishing;
  const std::string named = replacementWorkName(hostName);
  const auto it = std::find_if(v.begin(), v.end(), [&](const std::string& n) { return sameName(n, named); });
  if (it == v.end()) return false;
  v.erase(it);
  ::unlinkat(folderFd, work.c_str(), 0);
  return true;
}

DosError HostFiles::commitReplacement(const std::filesystem::path& folder, const std::string& hostName,
                                     HostFile& f) const {
  DosError result = refuse(true);
  Folder dir(folder);
  if (result == DosError::None) result = dir.error();
  const std::string work = f.workName();
  if (result == DosError::None && (work.empty() || !f.isOpen())) result = DosError::InvalidHandle;
  if (result == DosError::None && workVanishes(dir.fd(), hostName, work)) result = DosError::FileNotFound;
  if (result == DosError::None) {
    if (int e = flushFile(f.fd()); e != 0) result = fromErrno(e, DosError::WriteFault);
  }
  if (result == DosError::None) {
    changed();
    if (int e = renameWork(dir.fd(), hostName, work, f.fd()); e != 0) result = fromErrno(e, DosError::AccessDenied);
  }
  f.close();  // the lock goes only now, once the file is in place or given up
  if (result != DosError::None) {
    removeWork(dir.fd(), folder, work);
    changed();
    return result;
  }
  changed();
  flushFolder(dir.fd());
  changed();
  // What killed replaces of this name left, their writers gone, is only clutter now.
  clearDeadWork(dir.fd(), hostName);
  return DosError::None;
}

void HostFiles::dropReplacement(const std::filesystem::path& folder, const std::string&, HostFile& f) const {
  const std::string work = f.workName();
  Folder dir(folder);
  removeWork(dir.fd(), folder, work);
  f.close();
  changed();
}

void HostFiles::clearLeftovers(const std::filesystem::path& folder) const {
  Folder dir(folder);
  if (dir.fd() >= 0) clearDeadWork(dir.fd(), {});
}

std::string replacementWorkName(const std::string& hostName, const std::string& owner) {
  return std::string(kWorkPrefix) + (owner.empty() ? "" : owner + ".") + hostName;
}

// The prefix alone does not count; at least one character of a name must follow it.
bool isReplacementWorkName(const std::string& hostName) {
  return hostName.size() > kWorkPrefix.size() && hostName.compare(0, kWorkPrefix.size(), kWorkPrefix) == 0;
}

std::string newWorkOwner() {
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
  char buf[40];
  std::snprintf(buf, sizeof buf, "%ld-%016llx", long(::getpid()), static_cast<unsigned long long>(draw));
  return buf;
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
  std::string work;
  if (int e = openWork(dir.fd(), name, mode, fd, work); e != 0) return fail(e);
  HostFile file(fd, work);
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
  if (error == 0) {
    stepDone();
    error = renameWork(dir.fd(), name, work, fd);
  }
  file.close();
  if (error != 0) {
    removeWork(dir.fd(), folder, work);
    return fail(error);
  }
  stepDone();
  flushFolder(dir.fd());
  stepDone();
  // No start of ours clears a folder such as the config's: what killed writes of this
  // name left goes now.
  clearDeadWork(dir.fd(), name);
  return {};
}

}  // namespace tx::machine
