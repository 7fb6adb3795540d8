#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/default-content.h"

namespace tx::tools {

struct DriveReport {
  std::vector<std::string> written;   // names written by this run
  std::vector<std::string> failures;  // one line for each file that could not be written
  bool ok() const { return failures.empty(); }
};

// Writes the default contents of drive A into dir (made if missing), each file replaced
// whole or not at all. Never overwrites BACKUP.XXX, a file it did not make itself, or a
// file of its own that has been changed since; never writes through a link; writes a
// default introduction only beside its own puzzle. A folder that cannot be made or
// opened is one failure. The introductions are written in `language`; those of a drive
// made in the other language stay as they are.
DriveReport makeDefaultDrive(const std::filesystem::path& dir, DriveLanguage language = DriveLanguage::kJapanese);

// Whether a run of makeDefaultDrive over dir has ended with every file in place: false
// for a fill that was stopped or that failed, which a later run then completes.
bool defaultDriveFilled(const std::filesystem::path& dir);

}  // namespace tx::tools
