#pragma once
// DOS's private state, shared by the files that implement Dos.
#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "machine/dos/dos-names.h"
#include "machine/dos/dos.h"
#include "machine/dos/host-files.h"
#include "machine/dos/host-names.h"
#include "machine/programs/programs.h"

namespace tx::machine {

struct Dos::Impl {
  explicit Impl(Machine& m) : m(m) {}
  Machine& m;
  HostFiles host;

  // ---- Drives ----
  struct Drive {
    enum class Kind { Absent, NoMedium, Folder } kind = Kind::Absent;
    std::filesystem::path folder;
  };
  std::array<Drive, 26> drives{};
  uint8_t current = 0;

  // One file of a drive's listing, as DOS shows it.
  struct DirEntry {
    std::string name;      // upper-case 8.3 name
    std::string hostName;  // empty for a built-in program
    uint32_t size = 0;
    uint8_t attributes = 0;
    uint16_t date = 0, time = 0;
    bool shared = false;  // other host files have this DOS name too (read-only, never renamed)
  };
  // The drive's files sorted by name, built-in programs included on the boot drive. The
  // listing stays valid until the next call.
  DosError listDrive(uint8_t drive, const std::vector<DirEntry>*& out) const;
  // Each drive's listing as last read, kept while the host vouches its folder unchanged,
  // so a search stepping through a folder reads it once rather than at every step.
  struct Listing {
    uint64_t version = 0;  // the folder's, when read; 0: none kept
    std::filesystem::path folder;
    size_t programs = 0;
    std::vector<DirEntry> entries;
    uint64_t seen = 0;  // the host's count of entries told changed, when last asked
  };
  mutable std::array<Listing, 26> listings{};
  // Mends a kept listing where the host names the entries that changed: each looked at
  // again and named as a new reading would name it. False where only a new reading will
  // do (a change that touches a name several host files share, or makes one shared).
  bool mendListing(uint8_t drive, Listing& kept, const std::vector<std::string>& changed) const;
  // Takes the file of a listing's entry as it is on the host now (its size, time and
  // modes), into the entry and the kept listing; false when it is gone.
  bool lookAgain(uint8_t drive, DirEntry& entry) const;
  // The host files the drive cannot show, each told in the trace once.
  void traceUnshown(uint8_t drive, const std::vector<std::string>& hostNames, const dosname::HostNaming& naming) const;
  mutable std::set<std::string> toldUnshown;
  // Resolves a file name to its drive and listing entry (if it exists). Refused names
  // give the error DOS gives for them; nameError is the one for a malformed name.
  struct Resolved {
    uint8_t drive = 0;
    std::string name;
    std::optional<DirEntry> entry;
  };
  DosError resolve(std::string_view text, DosError nameError, Resolved& out) const;
  DosError driveError(int drive) const;

  // ---- Handles ----
  enum class HandleKind { Free, Console, Null, File };
  struct Handle {
    HandleKind kind = HandleKind::Free;
    HostFile file;
    uint8_t drive = 0;
    std::string name;
    uint8_t mode = 0;  // 0 read, 1 write, 2 both
    uint32_t pos = 0;
    uint16_t owner = 0;
    bool written = false;
    // A replace's new file: the host name it is to take, until it is committed.
    std::optional<std::string> replaces;
    // What was read ahead of the file's position for the next small reads.
    struct ReadAhead {
      std::vector<uint8_t> bytes;
      uint32_t at = 0;
      bool toEnd = false;  // the file ended within it
      uint64_t turn = 0, changes = 0;
    } ahead;
  };
  // Counts every change DOS makes to a file's bytes (a write, a cut, a create), so that
  // no handle reads ahead past one.
  uint64_t changes = 0;
  static constexpr size_t kHandles = 20;
  std::array<Handle, kHandles> handles{};
  DosResult<uint16_t> addHandle(Handle h);
  // A file handle of the running program over an open host file. `created`: a file made
  // anew, stamped when closed even if nothing is written. `replaces`: the host name a
  // replace's new file is to take.
  DosResult<uint16_t> addFileHandle(HostFile file, uint8_t drive, std::string name, uint8_t mode, bool created,
                                    std::optional<std::string> replaces = std::nullopt);
  // Serves a small read of a file handle at its position from what was read ahead, or
  // nullopt where it must go to the host as it is.
  std::optional<size_t> readAhead(Handle& h, std::span<uint8_t> out);
  Handle* fileHandle(uint16_t h);
  void closeOwnedBy(uint16_t psp);

  // ---- Searches ----
  struct Search {
    uint8_t drive = 0;
    std::string pattern;  // packed 11 bytes
    uint8_t attributes = 0;
    std::string last;  // name found last; the next search goes on after it
  };
  Search apiSearch;
  bool apiSearchActive = false;
  DosError startSearch(std::string_view pattern, uint8_t attributes, Search& s) const;
  DosResult<FindEntry> continueSearch(Search& s) const;

  // ---- Memory arena ----
  static constexpr uint16_t kArenaFirst = 0x0100;  // first MCB
  static constexpr uint16_t kArenaEnd = 0xA000;    // first paragraph past conventional memory
  static constexpr uint16_t kSystemOwner = 0x0008;
  void buildArena();
  // Walks the chain; nullopt if an MCB is damaged.
  struct Block {
    uint16_t mcb = 0;
    uint16_t owner = 0;
    uint16_t size = 0;
    bool last = false;
    uint16_t seg() const { return uint16_t(mcb + 1); }
    uint16_t next() const { return uint16_t(mcb + 1 + size); }
  };
  std::optional<std::vector<Block>> blocks() const;
  void writeMcb(uint16_t mcb, bool last, uint16_t owner, uint16_t size);
  void setOwnerName(uint16_t seg, const std::string& name);
  void mergeFree();
  DosResult<uint16_t> allocateFor(uint16_t paragraphs, uint16_t owner);
  void freeOwnedBy(uint16_t psp);

  // ---- Processes ----
  uint16_t psp = 0;
  // With no program running the DTA sits at the far end of the machine's own stack
  // (0060:0000, which grows down from 0060:0A00); exec moves it to PSP:0080h.
  FarPtr dta{0x0060, 0x0000};
  uint8_t lastCode = 0;
  uint8_t lastType = 0;
};

}  // namespace tx::machine
