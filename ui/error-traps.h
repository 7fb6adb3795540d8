#pragma once
// Errors as the commands meet them: caught around a step, or trapped for the program.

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

// The error handler of the risky steps: sets DeviceErrorFlag; the device errors 68, 71
// and 76 resume with the next statement, any other ends the program with its number.
void ErrorTrap(Game& g, int error);
void ArmErrorTrap(Game& g);

}  // namespace tx::game
