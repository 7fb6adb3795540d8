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

// The language of the default puzzles' introductions.
enum class DriveLanguage { kJapanese, kEnglish };

// Every file of the default drive A, made from code: the same bytes on every run.
std::vector<DriveFile> defaultDriveFiles(DriveLanguage language = DriveLanguage::kJapanese);
// The introductions alone (base.DAT beside each default puzzle).
std::vector<DriveFile> defaultIntroductions(DriveLanguage language);

// The training game: a 3 by 3 board at level 1, a few moves from solved.
game::BackupRecord trainingBoard();

}  // namespace tx::tools
