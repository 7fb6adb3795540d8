#pragma once
#include <string_view>

namespace tx::platform {

// The runtime's numbered errors.
namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kTypeMismatch = 13;  // a number item that is not a number
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// "Out of memory" and the like; "Unprintable error" for a number without a text.
std::string_view errorText(int number);

// Thrown to end the program: EndProgram (code 0), or an error no trap caught (code the
// error's number, after its text was printed). The program's entry catches it and
// returns to DOS with `code`.
struct ProgramEnd {
  int code = 0;
};

}  // namespace tx::platform
