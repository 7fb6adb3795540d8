#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "backup/formats/backup-text.h"

namespace tx::tools {

struct DriveFile {
  std::string name;  // DOS name, upper case
  std::vector<uint8_t> bytes;
};

// Every file of the default drive A, made from code: the same bytes on every run.
std::vector<DriveFile> defaultDriveFiles();

// The training game: a 3 by 3 board at level 1, a few moves from solved.
game::BackupRecord trainingBoard();

}  // namespace tx::tools
