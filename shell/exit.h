#pragma once
#include <string_view>

namespace tx::game {

struct Game;

// The farewell screen; ends the program, leaving its text on screen.
[[noreturn]] void ExitGame(Game& g);

// The error handler of the risky steps: sets DeviceErrorFlag; the device errors 68, 71
// and 76 resume with the next statement, any other ends the program with its number.
void ErrorTrap(Game& g, int error);
void ArmErrorTrap(Game& g);

// The texts of the exit and of an unexpected error (UTF-8).
inline constexpr std::string_view kNoBackupText = "バックアップは保存しません。";
inline constexpr std::string_view kFarewellText = "お疲れ様でしたァ～。(^o^)";
inline constexpr std::string_view kPresentedText = "       Presented By R.KAZEHARA";
inline constexpr std::string_view kUnexpectedErrorText = "予期せぬエラーが発生しました";

}  // namespace tx::game
