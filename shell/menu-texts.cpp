#include "shell/menu-texts.h"

#include <algorithm>

#include "shell/state/game.h"
#include "ui/texts.h"

namespace tx::game {

namespace {

using enum Text;

// Each list: its title (kCount for none) and its items, as start-up reads them.
struct ListTexts {
  std::vector<platform::Bytes> MenuLists::*list;
  Text title;
  std::vector<Text> items;
};

const std::vector<ListTexts>& listTexts() {
  static const std::vector<ListTexts> lists = {
      {&MenuLists::TopMenu, kCount, {kTopGame, kTopBackup, kTopUtility, kTopEnd}},
      {&MenuLists::StartMenu, kCount, {kStartNew, kStartTraining, kStartRedo}},
      {&MenuLists::BackupMenu, kCount, {kBackupLoad, kBackupSave, kBackupShow}},
      {&MenuLists::UtilityMenu, kCount, {kUtilityCreate, kUtilityErase, kUtilityDrive, kUtilityIntro}},
      {&MenuLists::EndMenu, kCount, {kEndForced, kEndAfterBackup}},
      {&MenuLists::SizeList, kSizeTitle,
       {kSize2, kSize3, kSize4, kSize5, kSize6, kSize8, kSize9, kSize10, kSize12, kSize15, kSize18, kSize20, kSize24}},
      {&MenuLists::LevelList, kLevelTitle, {kLevel1, kLevel2, kLevel3, kLevel4, kLevel5}},
      {&MenuLists::ConfirmList, kConfirmTitle, {kConfirmOk, kConfirmCancel}},
  };
  return lists;
}

// The width a menu window gives its items in Japanese: its widest item, or its title
// and the two cells beside it.
size_t japaneseWidth(const ListTexts& l) {
  size_t width = l.title == kCount ? 0 : ShownText(Language::kJapanese, l.title).size() + 2;
  for (Text t : l.items) width = std::max(width, ShownText(Language::kJapanese, t).size());
  return width;
}

}  // namespace

void ReadMenuTexts(Game& g) {
  MenuLists& m = g.menus;
  for (const ListTexts& l : listTexts()) {
    std::vector<platform::Bytes>& list = m.*l.list;
    list.assign(1, l.title == kCount ? platform::Bytes() : GameText(g, l.title));
    for (Text t : l.items) list.push_back(GameText(g, t));
    // A shorter text trails blanks to the width of the Japanese window, so that every
    // window keeps its size and its pointer targets in either language.
    if (g.language != Language::kJapanese && list.size() > 1 && list[1].size() < japaneseWidth(l))
      list[1].resize(japaneseWidth(l), ' ');
  }
  g.ui.MenuBarEntries = int16_t(m.TopMenu.size() - 1);
}

void BuildDriveList(Game& g, int count) {
  if (count < 0) count = 0;
  g.menus.DriveList.assign(size_t(count) + 1, platform::Bytes());
  for (int i = 1; i <= count; ++i) g.menus.DriveList[size_t(i)] = std::string(1, char(64 + i)) + GameText(g, kDriveItem);
}

}  // namespace tx::game
