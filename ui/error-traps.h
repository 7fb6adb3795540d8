#pragma once
// Small pieces every command shares: errors caught or trapped, files looked up, numbers
// and boxes shown, lists offered.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tx::game {

struct Game;

// Catches the errors of the services called while it lives, instead of the program's
// error handling, and keeps the first one. On leaving it puts back the error trap that
// was in force: ErrorTrap when one was armed (the only trap that outlives a command),
// none otherwise. Catchers do not nest.
class ErrorCatcher {
 public:
  explicit ErrorCatcher(Game& g);
  ~ErrorCatcher();
  ErrorCatcher(const ErrorCatcher&) = delete;
  ErrorCatcher& operator=(const ErrorCatcher&) = delete;
  int error() const { return error_; }
  bool failed() const { return error_ != 0; }

 private:
  Game& g_;
  bool hadTrap_;
  int error_ = 0;
};

// Whether a file of that name lies in the current directory. A name that is not a
// valid DOS file name is never there.
bool FileExists(Game& g, std::string_view name);
// FileExists that raises nothing: a drive that cannot be read (its folder gone, no
// medium) gives false and its error number in `error` (0 otherwise). Not for use
// inside an ErrorCatcher.
bool FileExistsOnDisk(Game& g, std::string_view name, int& error);

// A number as the game prints numbers: a space (or "-") and the digits.
std::string NumberText(int32_t value);

// One line of a message box: row offset, column offset (0 centres), text (Shift-JIS),
// colours.
struct BoxLine {
  int row = 1;
  int column = 0;
  std::string text;
  int foreground = 0;
  int background = 7;
};
// Closes the open box and opens one at row 13, column 6 (colour 7 on 0, thick frame)
// with those lines.
void ShowMessageBox(Game& g, int height, int width, std::initializer_list<BoxLine> lines);
// The box that tells of a drive that cannot be read, with the error's number.
void ShowDiskError(Game& g, int error);

// A list opened as a free-standing window at row 2: its result (an item, 0 for an
// escape, -k for menu-bar entry k), with `highlight` the item shown first.
int16_t ChooseFromList(Game& g, const std::vector<std::string>& items, int column, int highlight);

// The error handler of the risky steps: sets DeviceErrorFlag; the device errors 68, 71
// and 76 resume with the next statement, any other ends the program with its number.
void ErrorTrap(Game& g, int error);
void ArmErrorTrap(Game& g);

inline constexpr std::string_view kUnexpectedErrorText = "予期せぬエラーが発生しました";

}  // namespace tx::game
