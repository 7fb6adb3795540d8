#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tx::tools {

// A drive folder, opened once: every name is then one plain entry looked up inside it,
// and no symbolic link in it is followed, so nothing written here lands outside it.
class Folder {
 public:
  // Makes the folder (and its parents) when missing, if create. nullopt with a reason
  // when it cannot be opened as a folder.
  static std::optional<Folder> open(const std::filesystem::path& path, std::string* error, bool create = true);
  Folder(Folder&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();
  const std::filesystem::path& path() const { return path_; }

  enum class Kind { kMissing, kFile, kLink, kOther };
  Kind kind(const std::string& name) const;
  // The entries as the folder spells them.
  std::vector<std::string> names() const;
  // The name of the entry that is the same DOS file as dosName (any case; Shift-JIS
  // characters in UTF-8 or as their own bytes), or nullopt.
  std::optional<std::string> findDosName(const std::string& dosName) const;
  // The host name a new file of this DOS name (Shift-JIS) is made under, as the drive
  // makes it: in UTF-8 where that names the same DOS file again, else its own bytes.
  static std::string hostNameFor(const std::string& dosName);
  // A host name as a terminal shows it: UTF-8 as it is, Shift-JIS bytes converted.
  static std::string shownName(const std::string& hostName);
  // The bytes of a regular file of at most maxBytes; nullopt for anything else (a link
  // is not followed).
  std::optional<std::vector<uint8_t>> read(const std::string& name, uint64_t maxBytes) const;

  // Replaces or creates the file so that, whatever instant the process is killed or the
  // power fails at, the name holds the old whole file or the new one: written beside
  // under a work name, flushed to disk, renamed over the name, the folder flushed. A
  // link, a folder or a read-only file of that name is refused and left as it is; on any
  // failure nothing is left behind. The work name of an earlier killed write of the same
  // name is cleared first.
  bool writeAtomically(const std::string& name, std::span<const uint8_t> bytes, std::string* error) const;

  // Removes the entry (a link itself, never what it points to); true when it is gone.
  bool remove(const std::string& name, std::string* error) const;

  // The work name writeAtomically uses for name; no DOS name, so the game never sees it.
  static std::string workName(const std::string& name);

 private:
  void clearDeadWork(const std::string& name) const;
  Folder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// The steps of an atomic write, for tests that stop a write at each one.
enum class WriteStep { kCreated, kWritten, kFlushed, kRenamed, kFolderFlushed };
// Called after each step of every atomic write in this process (tests only); empty: none.
void setWriteStepHook(std::function<void(WriteStep, const std::string& name)> hook);

}  // namespace tx::tools
