#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/image-file.h"
#include "tools/quantise.h"
#include "tools/rgb-image.h"

namespace tx::tools {

struct ImportOptions {
  std::filesystem::path drive;  // the folder of drive A
  std::string name;             // base name wanted; empty: from each image's file name
  bool cropRegion = false;      // false: the largest centred block
  int cropX = 0, cropY = 0, cropSize = 0;
  Dither dither = Dither::kFloydSteinberg;
  std::vector<std::string> intro;  // UTF-8, at most three lines
  bool source = false;             // a 640 by 400 source picture instead of a puzzle
  bool force = false;              // overwrite existing files
};

// The picture cut and resampled to what it becomes: 360 by 360 for a puzzle; 640 by 400
// for a source, whose block is 16:10 (a crop's SIZE is then its width). Returns false
// with a reason when the crop does not lie inside the image.
// A crop counts in the picture as shown at its own size, also when the picture was
// decoded reduced (RgbImage::fullWidth).
bool preparePicture(const RgbImage& image, const ImportOptions& options, RgbImage& out, std::string* error);
// What a picture is decoded for under these options: the reduction it allows.
DecodeGoal decodeGoalFor(const ImportOptions& options);

struct ImportResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> written;  // file names, in the drive folder
  std::vector<std::string> removed;  // a stale introduction, NAME.DAT
  double meanDeltaE = 0;             // of the 16-colour result against the resampled picture
};
// Makes the files of one picture under the DOS base name `base` (Shift-JIS) in
// options.drive. A puzzle made without an introduction removes NAME.DAT, which would
// otherwise show an earlier picture's text with this one.
ImportResult importPicture(const RgbImage& image, const std::string& base, const ImportOptions& options);

// One introduction line as the game shows it and as the .DAT file must hold it, from
// its Shift-JIS bytes (see importPicture).
struct IntroItem {
  std::string shown, written;
};
IntroItem introItem(std::string line);

// The tesserix-import command: args without the program's name. Progress goes to out,
// one line per image and a summary; each failure is one line on err. Returns the exit
// status: 0 all done, 1 an image failed, 2 a wrong command line.
int runImport(const std::vector<std::string>& args, const std::filesystem::path& defaultDrive, std::ostream& out,
              std::ostream& err);

}  // namespace tx::tools
