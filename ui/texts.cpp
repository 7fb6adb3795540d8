/*
 * Holds the game's texts in Japanese and English and serves them by name in two forms: UTF-8 as
 * written here and Shift-JIS as shown. The first lookup in either language turns both tables into
 * arrays indexed by Text, converting each text once; later lookups are plain array reads.
 * TextTable bypasses those arrays and hands out the raw entries, while KeepsWidth marks texts
 * whose width in cells has to match across the languages. A language value other than English is
 * served as Japanese throughout.
 */
#include "ui/texts.h"

#include <array>
#include <string>

#include "platform/sjis.h"

namespace tx::game {

namespace {

using enum Text;

// Lookup goes by the id in each entry, so the order, which follows Text, is only for the reader;
// if an id appeared twice, the later entry would win. Spaces inside the strings count as cells: "
// ２ × ２ " fills 10 (three full-width characters at 2 each and four spaces), the same as "１０×１０"
// with its five full-width characters, so the size items have equal widths.
constexpr TextEntry kJapanese[] = {
    {kTopGame, "ゲーム開始"},
    {kTopBackup, "バックアップ"},
    {kTopUtility, "ユーティリティ"},
    {kTopEnd, "ゲーム終了"},
    {kStartNew, "新規ゲームの開始"},
    {kStartTraining, "練習用ゲームの開始"},
    {kStartRedo, "ゲームのやり直し"},
    {kBackupLoad, "バックアップのロード"},
    {kBackupSave, "バックアップのセーブ"},
    {kBackupShow, "バックアップの内容"},
    {kUtilityCreate, "パズルデータ作成"},
    {kUtilityErase, "パズルデータの消去"},
    {kUtilityDrive, "ドライブ変更"},
    {kUtilityIntro, "画像の紹介"},
    {kEndForced, "強制終了"},
    {kEndAfterBackup, "バックアップ後終了"},
    {kHelpKey, "f10"},
    {kHelpOn, "Help On "},
    {kHelpOff, "Help Off"},
    {kSizeTitle, "パズル分割数"},
    {kSize2, " ２ × ２ "},
    {kSize3, " ３ × ３ "},
    {kSize4, " ４ × ４ "},
    {kSize5, " ５ × ５ "},
    {kSize6, " ６ × ６ "},
    {kSize8, " ８ × ８ "},
    {kSize9, " ９ × ９ "},
    {kSize10, "１０×１０"},
    {kSize12, "１２×１２"},
    {kSize15, "１５×１５"},
    {kSize18, "１８×１８"},
    {kSize20, "２０×２０"},
    {kSize24, "２４×２４"},
    {kLevelTitle, "ゲームレベル"},
    {kLevel1, "1: 子供向き"},
    {kLevel2, "2: 初心者向き"},
    {kLevel3, "3: 中級者向き"},
    {kLevel4, "4: 上級者向き"},
    {kLevel5, "5: 達人向き"},
    {kConfirmTitle, "ARE YOU SURE ?"},
    {kConfirmOk, "ＯＫ"},
    {kConfirmCancel, "ＣＡＮＣＥＬ"},
    {kDriveTitle, "DRIVE"},
    {kDriveItem, " DRIVE"},
    {kPuzzleListTitle, "PAZZLE DATA"},
    {kPanelDate, "DATE:"},
    {kPanelSize, "分割数  = "},
    {kPanelLevel, "レベル  = "},
    {kPanelTarget, "目標値  = "},
    {kPanelCount, "カウント= "},
    {kPanelMatch, "合致数  = "},
    {kPanelLocate, "LOCATE X=## Y=##"},
    {kModeSelect, "  SELECT A PANEL     "},
    {kModeMove, "  MOVE YOUR PANEL    "},
    {kPanelVersion, "Tesserix Ver."},
    {kCongratulations, "‥…┅ おめでとうございます!! ┅…‥"},
    {kSolvedIn, "回で完成しました。"},
    {kTargetMoves, "目標回数 ="},
    {kSizeLabel, "分割数 ="},
    {kLevelLabel, "レベル ="},
    {kNoPuzzleData, "パズルデータがありません"},
    {kPuzzleUnreadable, "パズルデータを読めません"},
    {kPuzzleDamaged, "パズルデータが壊れています"},
    {kAttention, "ATTENTION !!!"},
    {kNoTrainingData, "練習用データがありません"},
    {kTrainingFilesNeeded, "TRAINING.GRTとTRAINING.BKTが必要です"},
    {kTrainingUnreadable, "練習用データを読めません"},
    {kTrainingDamaged, "練習用データが壊れています"},
    {kBackupUnreadable, "バックアップファイルを読めません"},
    {kBadRecordedName, "記録されたファイル名が正しくありません"},
    {kBackupDamaged, "バックアップファイルが壊れています"},
    {kBackupNotSaved, "バックアップを保存できませんでした"},
    {kOldBackupKept, "前のバックアップはそのまま残っています"},
    {kGameNotEnded, "ゲームは終了していません"},
    {kNoBackupFile, "バックアップファイルがありません"},
    {kLoadingBackup, "バックアップをロードします。"},
    {kSavingBackup, "バックアップをセーブします。"},
    {kFileNameLabel, "ファイル名 = "},
    {kDateLabel, "DATE = "},
    {kNoGameStarted, "ゲームを開始していません"},
    {kOverwritingBackup, "バックアップを上書きします"},
    {kNewBackup, "バックアップを新規保存します"},
    {kLastBackup, "前回のバックアップ情報"},
    {kCannotErase, "消去できませんでした"},
    {kNoData, "データがありません"},
    {kDataUnreadable, "データを読めません"},
    {kDiskUnreadable, "ディスクを読めません"},
    {kSourceListTitle, "BETA FILE"},
    {kCreateHeading, "パズルデータを作成します"},
    {kSourceLabel, "SOURCE FILE: "},
    {kNamePrompt, "作成するファイル名を入れて下さい"},
    {kOutputLine, "OUTPUT FILE:        .GR4 "},
    {kNotCreated, "パズルデータは作成しませんでした"},
    {kNoName, "ファイル名が入力されていません"},
    {kBadName, "このファイル名は使えません"},
    {kNoMemory, "メモリが足りません"},
    {kSwapFailed, "作業ファイルを書き込めません"},
    {kWriteFailed, "ファイルを書き込めませんでした"},
    {kRestoreFailed, "作業ファイルを読み込めません"},
    {kSwapFilesLeft, "作業ファイルを消去できません"},
    {kFramePosition, "X=### Y=###"},
    {kProgressScale, "0%---+--50%--+--100%"},
    {kUnexpectedError, "予期せぬエラーが発生しました"},
    {kNoBackupSaved, "バックアップは保存しません。"},
    {kFarewell, "お疲れ様でしたァ～。(^o^)"},
    {kPresented, "       Presented By R.KAZEHARA"},
};

// Has to name the same ids as kJapanese, since a missing one shows as an empty text and does not
// fall back to the Japanese. Padding makes up for different word lengths where a value follows:
// "Level   = " takes three spaces after its five letters to fill the 10 cells of "レベル  = ". The
// sizes stay full-width here, so this table needs the Shift-JIS conversion as well.
constexpr TextEntry kEnglish[] = {
    {kTopGame, "Game"},
    {kTopBackup, "Backup"},
    {kTopUtility, "Utility"},
    {kTopEnd, "Quit"},
    {kStartNew, "New game"},
    {kStartTraining, "Training game"},
    {kStartRedo, "Play again"},
    {kBackupLoad, "Load backup"},
    {kBackupSave, "Save backup"},
    {kBackupShow, "Backup info"},
    {kUtilityCreate, "Make puzzle"},
    {kUtilityErase, "Erase puzzle"},
    {kUtilityDrive, "Change drive"},
    {kUtilityIntro, "Show intro"},
    {kEndForced, "Quit now"},
    {kEndAfterBackup, "Save and quit"},
    {kHelpKey, "f10"},
    {kHelpOn, "Help On "},
    {kHelpOff, "Help Off"},
    {kSizeTitle, "PUZZLE SIZE"},
    {kSize2, " ２ × ２ "},
    {kSize3, " ３ × ３ "},
    {kSize4, " ４ × ４ "},
    {kSize5, " ５ × ５ "},
    {kSize6, " ６ × ６ "},
    {kSize8, " ８ × ８ "},
    {kSize9, " ９ × ９ "},
    {kSize10, "１０×１０"},
    {kSize12, "１２×１２"},
    {kSize15, "１５×１５"},
    {kSize18, "１８×１８"},
    {kSize20, "２０×２０"},
    {kSize24, "２４×２４"},
    {kLevelTitle, "GAME LEVEL"},
    {kLevel1, "1: Children"},
    {kLevel2, "2: Beginner"},
    {kLevel3, "3: Average"},
    {kLevel4, "4: Advanced"},
    {kLevel5, "5: Master"},
    {kConfirmTitle, "ARE YOU SURE ?"},
    {kConfirmOk, "ＯＫ"},
    {kConfirmCancel, "ＣＡＮＣＥＬ"},
    {kDriveTitle, "DRIVE"},
    {kDriveItem, " DRIVE"},
    {kPuzzleListTitle, "PAZZLE DATA"},
    {kPanelDate, "DATE:"},
    {kPanelSize, "Panels  = "},
    {kPanelLevel, "Level   = "},
    {kPanelTarget, "Target  = "},
    {kPanelCount, "Moves   = "},
    {kPanelMatch, "Matches = "},
    {kPanelLocate, "LOCATE X=## Y=##"},
    {kModeSelect, "  SELECT A PANEL     "},
    {kModeMove, "  MOVE YOUR PANEL    "},
    {kPanelVersion, "Tesserix Ver."},
    {kCongratulations, "‥…┅ Congratulations!! ┅…‥"},
    {kSolvedIn, " moves. Well done!"},
    {kTargetMoves, "Target ="},
    {kSizeLabel, "Size ="},
    {kLevelLabel, "Level ="},
    {kNoPuzzleData, "No puzzle data"},
    {kPuzzleUnreadable, "Cannot read puzzle data"},
    {kPuzzleDamaged, "Puzzle data is damaged"},
    {kAttention, "ATTENTION !!!"},
    {kNoTrainingData, "No training data"},
    {kTrainingFilesNeeded, "Need TRAINING.GRT and TRAINING.BKT"},
    {kTrainingUnreadable, "Can't read training data"},
    {kTrainingDamaged, "Training data is damaged"},
    {kBackupUnreadable, "Cannot read the backup file"},
    {kBadRecordedName, "The file name recorded is invalid"},
    {kBackupDamaged, "The backup file is damaged"},
    {kBackupNotSaved, "The backup could not be saved"},
    {kOldBackupKept, "The old backup is left as it was"},
    {kGameNotEnded, "The game has not ended"},
    {kNoBackupFile, "No backup file"},
    {kLoadingBackup, "Loading the backup."},
    {kSavingBackup, "Saving the backup."},
    {kFileNameLabel, "File name  = "},
    {kDateLabel, "DATE = "},
    {kNoGameStarted, "No game has been started"},
    {kOverwritingBackup, "Overwriting the backup"},
    {kNewBackup, "Saving a new backup"},
    {kLastBackup, "The last backup"},
    {kCannotErase, "Could not erase"},
    {kNoData, "No data"},
    {kDataUnreadable, "Cannot read data"},
    {kDiskUnreadable, "Cannot read disk"},
    {kSourceListTitle, "BETA FILE"},
    {kCreateHeading, "Making puzzle data"},
    {kSourceLabel, "SOURCE FILE: "},
    {kNamePrompt, "Enter the name of the new file"},
    {kOutputLine, "OUTPUT FILE:        .GR4 "},
    {kNotCreated, "No puzzle data was made"},
    {kNoName, "No file name was given"},
    {kBadName, "Invalid file name"},
    {kNoMemory, "Not enough memory"},
    {kSwapFailed, "Cannot write the work files"},
    {kWriteFailed, "Could not write the file"},
    {kRestoreFailed, "Cannot read the work files"},
    {kSwapFilesLeft, "Cannot erase the work files"},
    {kFramePosition, "X=### Y=###"},
    {kProgressScale, "0%---+--50%--+--100%"},
    {kUnexpectedError, "Unexpected error"},
    {kNoBackupSaved, "The backup is not saved."},
    {kFarewell, "Thanks for playing. (^o^)"},
    {kPresented, "       Presented By R.KAZEHARA"},
};

// kCount has to stay the last enumerator: its value is then the number of names before it, and a
// name placed after it would index past both arrays.
constexpr size_t kTexts = size_t(kCount);

// Each table by name; a name a table lacks reads as "" (the table test finds it).
struct Indexed {
  std::array<std::string_view, kTexts> written{};
  // Converted texts, kept so that ShownText can hand out a reference instead of converting at each
  // call.
  std::array<platform::Bytes, kTexts> shown{};
  explicit Indexed(std::span<const TextEntry> table) {
    // Not bounds-checked: an entry with id kCount or above would write outside the array.
    for (const TextEntry& e : table) written[size_t(e.id)] = e.text;
    // Runs over the names, not the table entries, so a name without an entry is converted from an
    // empty text too. "分割数  = " goes from 13 bytes in UTF-8 to 10 in Shift-JIS, which equals its
    // width in cells.
    for (size_t i = 0; i < kTexts; ++i) shown[i] = platform::sj(written[i]);
  }
};

const Indexed& indexed(Language language) {
  // Both are built on the first call, whichever language is asked for, and last until the program
  // ends, so a reference from ShownText stays valid when the language changes.
  static const Indexed japanese(kJapanese), english(kEnglish);
  return language == Language::kEnglish ? english : japanese;
}

}  // namespace

// Gives the entries in table order without building the index, so a missing or doubled id can
// still be seen here, whereas TextOf hides both.
std::span<const TextEntry> TextTable(Language language) {
  if (language == Language::kEnglish) return kEnglish;
  return kJapanese;
}

std::string_view TextOf(Language language, Text id) { return indexed(language).written[size_t(id)]; }

// The reference is to the one shared copy, so a caller that extends the text needs its own string,
// as ShowDiskError gets by joining with +. The id must be below kCount, since the array is read
// unchecked.
const platform::Bytes& ShownText(Language language, Text id) { return indexed(language).shown[size_t(id)]; }

// Widths count as shown, not as UTF-8 lengths: "ファイル名 = " and "File name  = " both fill 13 cells,
// the English through a second space before the sign. Texts not listed may differ, as kSizeLabel
// does with 8 cells against 6.
bool KeepsWidth(Text id) {
  switch (id) {
    case kHelpOn: case kHelpOff:
    case kPanelSize: case kPanelLevel: case kPanelTarget: case kPanelCount: case kPanelMatch:
    case kModeSelect: case kModeMove: case kFileNameLabel: case kOutputLine:
      return true;
    default:
      return false;
  }
}

}  // namespace tx::game
