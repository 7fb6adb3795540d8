#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/dos.h"

namespace tx::machine {

// An open host file. Move-only; closes itself.
class HostFile {
 public:
  HostFile() = default;
  explicit HostFile(int fd) : fd_(fd) {}
  HostFile(HostFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  HostFile& operator=(HostFile&& o) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  ~HostFile();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();

 private:
  int fd_ = -1;
};

// The only place where DOS touches the host's file system. Every name it is given is one
// plain entry of a drive's folder, as the folder's listing spelled it: it refuses
// anything with a separator, ".", ".." or an empty name, and never follows a symbolic
// link, so nothing here can reach outside a drive's folder.
class HostFiles {
 public:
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
  };
  Faults faults;

  struct Entry {
    std::string hostName;  // as the host spells it
    uint64_t size = 0;
    bool readOnly = false;
    uint16_t date = 0, time = 0;  // DOS packed local date and time of last change
  };

  // The regular files directly inside folder (no links, no subfolders).
  DosError list(const std::filesystem::path& folder, std::vector<Entry>& out) const;
  // Opens an existing file, for reading or for reading and writing.
  DosError open(const std::filesystem::path& folder, const std::string& hostName, bool write,
                HostFile& out) const;
  // Creates the file, or truncates it if it exists.
  DosError create(const std::filesystem::path& folder, const std::string& hostName,
                  HostFile& out) const;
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

  static bool isPlainName(const std::string& hostName);

 private:
  DosError refuse(bool changes) const;
  // Whether hostName is one of the vanishing files: if so it is removed from the folder
  // now, and the caller fails as not found.
  bool vanishes(int folderFd, const std::string& hostName) const;
};

}  // namespace tx::machine
