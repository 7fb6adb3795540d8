// tesserix-import: ordinary images into puzzle data files of drive A.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/image-file.h"
#include "tools/import.h"

namespace {

// Kept in step with the code by hand: the default folder named here is what defaultDrive() builds,
// and exit code 2 is also what main returns when no drive folder can be found.
constexpr const char* kHelp =
    "Usage: tesserix-import [OPTIONS] IMAGE...\n"
    "Turns pictures into Tesserix puzzles (NAME.GR4) of drive A, reduced to 16 colours;\n"
    "by default the largest centred square of each picture, upright as the camera's\n"
    "orientation says.\n"
    "Reads PNG; JPEG (also CMYK and YCCK); BMP (uncompressed); GIF (its first frame); WebP;\n"
    "HEIC and AVIF; TIFF. Files of up to 256 MB; a large photo is decoded reduced to the\n"
    "detail the puzzle needs, and at most 64 megapixels are decoded. Anything else is\n"
    "refused, naming what it is: save it as PNG or JPEG first.\n"
    "\n"
    "  --drive DIR          the folder of drive A (default $XDG_DATA_HOME/tesserix/A,\n"
    "                       that is ~/.local/share/tesserix/A)\n"
    "  --name NAME          the puzzle's DOS name, up to 8 bytes in Shift-JIS (kana and\n"
    "                       kanji too), replacing that puzzle only with --force; more\n"
    "                       images get a number (default: from the image's file name; a\n"
    "                       name cut to 8 never takes an existing puzzle's: IMG_20~2)\n"
    "  --crop X,Y,SIZE      the square block of the image to use, in pixels of the\n"
    "                       picture as a viewer shows it\n"
    "  --crop centre        the largest centred block (the default)\n"
    "  --dither fs|ordered|none   Floyd-Steinberg (default), ordered or no dithering\n"
    "  --intro \"LINE\"       a line of the picture's introduction, NAME.DAT (up to three;\n"
    "                       the game shows 38 bytes of each); without it an old NAME.DAT\n"
    "                       is removed\n"
    "  --source             a 640x400 source picture (NAME.B1 .R1 .G1 .E1 .RGB) for the\n"
    "                       game's own puzzle creation; the crop is then 16:10, SIZE its width\n"
    "  --force              overwrite existing files\n"
    "  --help, -h           this text\n"
    "  --version            the version and the decoding libraries\n"
    "  --                   what follows are images, even if they start with -\n"
    "\n"
    "Exit codes: 0 every image imported, 1 an image could not be read or written (the\n"
    "others still were), 2 a wrong command line.\n"
    "See tesserix-import(1) and tesserix(6).\n";

// Drive A lives in the user's data folder, as the game keeps it: XDG base folders count
// only when absolute.
std::filesystem::path defaultDrive() {
  // XDG_DATA_HOME wins over HOME: /data gives /data/tesserix/A. An unset, empty or relative value
  // fails the test on its first character and falls through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "tesserix" / "A";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::filesystem::path(home) / ".local" / "share" / "tesserix" / "A";
  // An empty path means that neither variable held an absolute path; main turns it into an error
  // unless the command line names a drive.
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help and version are looked for ahead of all other work, so they answer even without a home
  // folder or beside a wrong option. The scan stops at "--", since an image after it may itself be
  // called --help.
  for (const auto& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    }
    if (a == "--version") {
      std::cout << "tesserix-import " << TESSERIX_VERSION << "\n" << tx::tools::decoderVersions() << "\n";
      return 0;
    }
  }
  auto drive = defaultDrive();
  bool driveGiven = false;
  // Only notes that a drive was named, in either spelling; its value is not read here. rfind from
  // position 0 can match only at the start, so --drive=/x counts and --drives does not.
  for (const auto& a : args) driveGiven |= a == "--drive" || a.rfind("--drive=", 0) == 0;
  // A missing default matters only when no --drive replaces it.
  if (drive.empty() && !driveGiven) {
    std::cerr << "tesserix-import: no home folder: give drive A with --drive DIR\n";
    return 2;
  }
  // The arguments go on unchanged, "--" included, and the result becomes the exit code.
  return tx::tools::runImport(args, drive, std::cout, std::cerr);
}
