#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "machine/dos/dos.h"

namespace tx::machine {

// An open host file. Move-only; closes itself. A replace's new file also knows the work
// name it was made under, which is its writer's alone.
class HostFile {
 public:
  HostFile() = default;
  explicit HostFile(int fd, std::string work = {}) : fd_(fd), work_(std::move(work)) {}
  HostFile(HostFile&& o) noexcept : fd_(o.fd_), work_(std::move(o.work_)) { o.fd_ = -1; }
  HostFile& operator=(HostFile&& o) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& workName() const { return work_; }
  void close();

 private:
  int fd_ = -1;
  std::string work_;
};

// The only place where DOS touches the host's file system. Every name it is given is one
// plain entry of a drive's folder, as the folder's listing spelled it: it refuses
// anything with a separator, ".", ".." or an empty name, and never follows a symbolic
// link, so nothing here can reach outside a drive's folder.
class HostFiles {
 public:
  HostFiles();
  ~HostFiles();
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // Failures a test can switch on, so that DOS's answers to a failing disk are real.
  struct Faults {
    Faults() = default;
    // The four disk faults, in the order of the fields below; nothing vanishing.
    Faults(int64_t fullAfter, bool protectedDisk, int64_t readErrorPos, bool withoutMedium)
        : diskFullAfter(fullAfter), writeProtected(protectedDisk), readErrorAt(readErrorPos),
          noMedium(withoutMedium) {}
    int64_t diskFullAfter = -1;  // bytes that may still be written in all (-1: no limit)
    bool writeProtected = false;  // nothing may be created, written, renamed or deleted
    int64_t readErrorAt = -1;     // a read reaching this file position fails there
    bool noMedium = false;        // every access fails as with no disk in the drive
    // Files (named in any case) that a listing still shows but that are gone by the time
    // they are next opened, removed or renamed: that call finds the host file removed
    // and fails as not found. Each vanishes once. Creating a file does not touch it, so
    // a file the program has just written can vanish before it is used.
    mutable std::vector<std::string> vanishing;
    // Called after every step that changes the disk (a file made, each write, a flush, a
    // rename, a removal), so a test can stop the program between any two of them.
    std::function<void()> afterChange;
  };
  Faults faults;

  struct Entry {
    std::string hostName;  // as the host spells it
    uint64_t size = 0;
    bool readOnly = false;
    uint16_t date = 0, time = 0;  // DOS packed local date and time of last change
  };

  // Whether folder can be read as a drive: None, or NotReady (gone, not a folder, no medium).
  DosError folderStatus(const std::filesystem::path& folder) const;
  // The regular files directly inside folder (no links, no subfolders).
  DosError list(const std::filesystem::path& folder, std::vector<Entry>& out) const;
  // A number that stays the same while nothing in folder changes but entries the host
  // names: an entry made, removed or renamed, a file written, resized, stamped or given
  // other permissions, by this program or another, is told by its name. 0 means a
  // listing must be read anew: where the host cannot tell (no notices, or a network or
  // FUSE folder, whose far side tells nothing), the folder is gone, or the drive has no
  // medium. Taken before the listing it vouches for, so a change while reading it is not
  // missed. With seen, the names of the entries told changed since *seen (from the same
  // version) go to changed, and *seen moves on; a new version sets it afresh.
  uint64_t folderVersion(const std::filesystem::path& folder, uint64_t* seen = nullptr,
                         std::vector<std::string>* changed = nullptr) const;
  // One file as it is now, looked at itself rather than through a listing: FileNotFound
  // when there is no regular file of that name (any more).
  DosError entry(const std::filesystem::path& folder, const std::string& hostName, Entry& out) const;
  // Opens an existing file, for reading or for reading and writing (refused for a file
  // that is read-only now).
  DosError open(const std::filesystem::path& folder, const std::string& hostName, bool write,
                HostFile& out) const;
  // Creates the file, or truncates it if it exists and is not read-only now.
  DosError create(const std::filesystem::path& folder, const std::string& hostName,
                  HostFile& out) const;
  // Removes a regular file that is not read-only now.
  DosError remove(const std::filesystem::path& folder, const std::string& hostName) const;
  DosError rename(const std::filesystem::path& folder, const std::string& from,
                  const std::string& to) const;

  // Reads or writes at a position. A short write count means the disk is full.
  DosResult<uint32_t> readAt(const HostFile& f, uint64_t pos, std::span<uint8_t> out) const;
  DosResult<uint32_t> writeAt(const HostFile& f, uint64_t pos, std::span<const uint8_t> in);
  DosError resize(const HostFile& f, uint64_t size) const;
  DosResult<uint64_t> size(const HostFile& f) const;
  // Stamps the file with a DOS packed local date and time.
  DosError setTime(const HostFile& f, uint16_t date, uint16_t time) const;

  // A whole-file replace, so that at every instant (a kill, a power cut) the name holds
  // its old complete file or the new one, and two writers of one name (two games on one
  // folder) each put only their own whole file in place: the last commit wins.
  // createReplacement makes the new file, empty, beside hostName under a work name no
  // other writer can take (replacementWorkName with an owner of its own), locked while
  // it is being written; it is refused as a create is, and when the file it would
  // replace is read-only or not a regular file.
  DosError createReplacement(const std::filesystem::path& folder, const std::string& hostName,
                             HostFile& out) const;
  // Flushes the new file to the disk, renames it over hostName (only if it is still the
  // very file made for this replace) and flushes the folder. Closes f. On failure the old
  // file is as it was and the work file is gone.
  DosError commitReplacement(const std::filesystem::path& folder, const std::string& hostName,
                             HostFile& f) const;
  // Gives up a replace: closes f and removes the work file.
  void dropReplacement(const std::filesystem::path& folder, const std::string& hostName, HostFile& f) const;
  // Removes the work files that replaces cut short left in folder, those whose writer is
  // gone (its lock on the file went with it); the names they were for still hold their
  // old files. Another writer's file in the middle of its replace is left alone.
  void clearLeftovers(const std::filesystem::path& folder) const;

  static bool isPlainName(const std::string& hostName);

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;

  DosError refuse(bool changes) const;
  // Whether hostName is one of the vanishing files: if so it is removed from the folder
  // now, and the caller fails as not found.
  bool vanishes(int folderFd, const std::string& hostName) const;
  // The same for the new file of a replace of hostName, named as replacementWorkName
  // without an owner names it; work is the file's own name.
  bool workVanishes(int folderFd, const std::string& hostName, const std::string& work) const;
  void changed() const {
    if (faults.afterChange) faults.afterChange();
  }
};

// The name a new file for hostName is written under before it takes hostName's place:
// ".tesserix-new.OWNER.NAME". It begins with a dot, so it is never a DOS name: DOS does
// not show it, a player cannot make it, and whatever bears the prefix was left by us.
// Without an owner, the name older builds used (and a fault names a writer's file by).
std::string replacementWorkName(const std::string& hostName, const std::string& owner = {});
bool isReplacementWorkName(const std::string& hostName);
// An owner part no other writer takes: this process's id and 64 random bits.
std::string newWorkOwner();

// Writes `bytes` as the file `name` directly inside `folder` with the steps of the replace
// above: at every instant the name holds its old complete file or the new one, and what a
// cut-short write leaves is a work file that DOS clears when it next maps the folder.
// Never follows a symbolic link at `name`. Refused: a name that is not one plain entry
// (invalid_argument), an existing entry that is not a regular file (is_a_directory, or
// too_many_symbolic_link_levels for a link), a read-only existing file
// (permission_denied). Gives no error when the new file is in place; otherwise the errno
// of the step that failed (no_space_on_device for a full disk), the old file untouched
// and nothing left beside it. afterStep, when given, is called after each step that
// changes the disk (the work file made, its bytes written, flushed, renamed, the folder
// flushed), so a test can stop the program between any two of them.
std::error_code WriteFileAtomically(const std::filesystem::path& folder, const std::string& name,
                                    std::span<const uint8_t> bytes, const std::function<void()>& afterStep = {});

}  // namespace tx::machine
