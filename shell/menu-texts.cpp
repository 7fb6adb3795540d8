/*
 * Turns one flat list of UTF-8 strings into the separate Shift-JIS menu lists. ReadMenuTexts walks
 * the table with a single running index, so its calls must keep the table's order and counts;
 * BuildDriveList works from a drive count instead.
 */
#include "shell/menu-texts.h"

#include "platform/sjis.h"
#include "shell/state/game.h"

namespace tx::game {

const std::vector<std::string_view>& MenuTextTable() {
  static const std::vector<std::string_view> table = {
      // TopMenu 1..4
      "ゲーム開始", "バックアップ", "ユーティリティ", "ゲーム終了",
      // StartMenu 1..3
      "新規ゲームの開始", "練習用ゲームの開始", "ゲームのやり直し",
      // BackupMenu 1..3
      "バックアップのロード", "バックアップのセーブ", "バックアップの内容",
      // UtilityMenu 1..4
      "パズルデータ作成", "パズルデータの消去", "ドライブ変更", "画像の紹介",
      // EndMenu 1..2
      "強制終了", "バックアップ後終了",
      // SizeList 0..13
      "パズル分割数", " ２ × ２ ", " ３ × ３ ", " ４ × ４ ", " ５ × ５ ", " ６ × ６ ",
      " ８ × ８ ", " ９ × ９ ", "１０×１０", "１２×１２", "１５×１５", "１８×１８",
      "２０×２０", "２４×２４",
      // LevelList 0..5
      "ゲームレベル", "1: 子供向き", "2: 初心者向き", "3: 中級者向き", "4: 上級者向き",
      "5: 達人向き",
      // ConfirmList 0..2
      "ARE YOU SURE ?", "ＯＫ", "ＣＡＮＣＥＬ",
  };
  return table;
}

void ReadMenuTexts(Game& g) {
  const auto& table = MenuTextTable();
  size_t next = 0;
  // next carries over between calls: TopMenu takes table entries 0..3 and StartMenu goes on at 4.
  // A wrong range here would shift every later list.
  auto read = [&](std::vector<platform::Bytes>& list, int first, int last) {
    list.assign(size_t(last) + 1, platform::Bytes());
    for (int i = first; i <= last; ++i) list[size_t(i)] = platform::sj(table[next++]);
  };
  MenuLists& m = g.menus;
  read(m.TopMenu, 1, 4);
  read(m.StartMenu, 1, 3);
  read(m.BackupMenu, 1, 3);
  read(m.UtilityMenu, 1, 4);
  read(m.EndMenu, 1, 2);
  read(m.SizeList, 0, 13);
  read(m.LevelList, 0, 5);
  read(m.ConfirmList, 0, 2);
  // Element 0 is not an entry: 5 elements give 4.
  g.ui.MenuBarEntries = int16_t(m.TopMenu.size() - 1);
}

void BuildDriveList(Game& g, int count) {
  if (count < 0) count = 0;
  g.menus.DriveList.assign(size_t(count) + 1, platform::Bytes());
  // 64 + i is the ASCII letter: 1 gives 65, "A DRIVE". A count of 0 leaves only the empty element
  // 0.
  for (int i = 1; i <= count; ++i) g.menus.DriveList[size_t(i)] = std::string(1, char(64 + i)) + " DRIVE";
}

}  // namespace tx::game
