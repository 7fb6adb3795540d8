#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.h"
#include "shell/state/game.h"

namespace tx::game {

// Every text the game shows a player, one name each. The two tables (texts.cpp) give
// each its Japanese and its English; the rooms read them through GameText.
enum class Text : uint16_t {
  // The menu bar and its pull-downs.
  kTopGame, kTopBackup, kTopUtility, kTopEnd,
  kStartNew, kStartTraining, kStartRedo,
  kBackupLoad, kBackupSave, kBackupShow,
  kUtilityCreate, kUtilityErase, kUtilityDrive, kUtilityIntro,
  kEndForced, kEndAfterBackup,
  kHelpKey, kHelpOn, kHelpOff,
  // The lists of a new game, the confirmation, the drives.
  kSizeTitle, kSize2, kSize3, kSize4, kSize5, kSize6, kSize8, kSize9, kSize10, kSize12,
  kSize15, kSize18, kSize20, kSize24,
  kLevelTitle, kLevel1, kLevel2, kLevel3, kLevel4, kLevel5,
  kConfirmTitle, kConfirmOk, kConfirmCancel,
  kDriveTitle, kDriveItem, kPuzzleListTitle,
  // The status panel and the mode line.
  kPanelDate, kPanelSize, kPanelLevel, kPanelTarget, kPanelCount, kPanelMatch, kPanelLocate,
  kModeSelect, kModeMove, kPanelVersion,
  // The completion, and the size-and-level line it shares with the backup boxes.
  kCongratulations, kSolvedIn, kTargetMoves, kSizeLabel, kLevelLabel,
  // Starting a game.
  kNoPuzzleData, kPuzzleUnreadable, kPuzzleDamaged,
  kAttention, kNoTrainingData, kTrainingFilesNeeded, kTrainingUnreadable, kTrainingDamaged,
  // The backup commands.
  kBackupUnreadable, kBadRecordedName, kBackupDamaged, kBackupNotSaved, kOldBackupKept,
  kGameNotEnded, kNoBackupFile, kLoadingBackup, kSavingBackup, kFileNameLabel, kDateLabel,
  kNoGameStarted, kOverwritingBackup, kNewBackup, kLastBackup,
  // The utilities.
  kCannotErase, kNoData, kDataUnreadable, kDiskUnreadable,
  // Picture creation and its field editor.
  kSourceListTitle, kCreateHeading, kSourceLabel, kNamePrompt, kOutputLine, kNotCreated,
  kNoName, kBadName, kNoMemory, kSwapFailed, kWriteFailed, kRestoreFailed, kSwapFilesLeft,
  kFramePosition, kProgressScale,
  // The error that ends the game, and the exits.
  kUnexpectedError, kNoBackupSaved, kFarewell, kPresented,
  kCount
};

// One language's table: each text with its name, as written (UTF-8).
struct TextEntry {
  Text id;
  std::string_view text;
};
std::span<const TextEntry> TextTable(Language language);

// A text as written (UTF-8), and as the game shows it (Shift-JIS, made once).
std::string_view TextOf(Language language, Text id);
const platform::Bytes& ShownText(Language language, Text id);
inline const platform::Bytes& GameText(const Game& g, Text id) { return ShownText(g.language, id); }

// Texts after which the game prints a value at a fixed column: the English must take
// exactly the cells of the Japanese, not merely fit in them.
bool KeepsWidth(Text id);

}  // namespace tx::game
