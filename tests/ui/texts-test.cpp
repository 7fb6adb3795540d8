#include "ui/texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/installer.h"
#include "platform/sjis.h"
#include "shell/menu-texts.h"
#include "support/shell-fixture.h"

namespace tx::game {
namespace {

constexpr Language kBoth[] = {Language::kJapanese, Language::kEnglish};

// The cells a text takes on the text screen: one for each single-byte character, two for
// a double-byte one.
size_t cells(std::string_view utf8) { return platform::sj(utf8).size(); }

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

TEST(Texts, EachTableNamesEveryTextOnce) {
  for (Language l : kBoth) {
    std::vector<int> seen(size_t(Text::kCount), 0);
    for (const TextEntry& e : TextTable(l)) ++seen[size_t(e.id)];
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "text " << i << " in language " << int(l);
  }
}

TEST(Texts, EveryEnglishTextFitsTheCellsOfItsJapaneseOne) {
  for (size_t i = 0; i < size_t(Text::kCount); ++i) {
    const Text id = Text(i);
    const std::string_view ja = TextOf(Language::kJapanese, id), en = TextOf(Language::kEnglish, id);
    ASSERT_FALSE(en.empty()) << i;
    if (KeepsWidth(id)) EXPECT_EQ(cells(en), cells(ja)) << en;
    else EXPECT_LE(cells(en), cells(ja)) << en;
    // Plain English: anything beyond ASCII is a sign the Japanese already shows (the
    // full-width OK and CANCEL, the frame of the greeting).
    for (size_t k = 0; k < en.size();) {
      if (uint8_t(en[k]) < 0x80) {
        ++k;
        continue;
      }
      size_t n = 1;
      while (k + n < en.size() && (uint8_t(en[k + n]) & 0xC0) == 0x80) ++n;
      EXPECT_NE(ja.find(en.substr(k, n)), std::string_view::npos) << en;
      k += n;
    }
    // Every text has a Shift-JIS form: nothing turns into "?".
    EXPECT_EQ(platform::toUtf8(ShownText(Language::kEnglish, id)), en);
  }
}

TEST(Texts, EveryMenuWindowKeepsItsWidthInEnglish) {
  shelltest::GameRig ja, en;
  en.g.language = Language::kEnglish;
  ReadMenuTexts(ja.g);
  ReadMenuTexts(en.g);
  // What the window makes of a list: its widest item, or its title and two cells.
  auto width = [](const std::vector<platform::Bytes>& list) {
    size_t w = list[0].empty() ? 0 : list[0].size() + 2;
    for (size_t i = 1; i < list.size(); ++i) w = std::max(w, list[i].size());
    return w;
  };
  const MenuLists &a = ja.g.menus, &b = en.g.menus;
  for (auto list : {&MenuLists::TopMenu, &MenuLists::StartMenu, &MenuLists::BackupMenu, &MenuLists::UtilityMenu,
                    &MenuLists::EndMenu, &MenuLists::SizeList, &MenuLists::LevelList, &MenuLists::ConfirmList}) {
    EXPECT_EQ(width(b.*list), width(a.*list)) << platform::toUtf8((a.*list)[1]);
    EXPECT_EQ((b.*list).size(), (a.*list).size());
  }
  EXPECT_EQ(trimmed(b.StartMenu[1]), "New game");
  EXPECT_EQ(b.LevelList[0], "GAME LEVEL");
}

TEST(Texts, TheDriversEnglishMessagesTakeTheCellsOfItsJapaneseOnes) {
  for (int n = 1; n <= 12; ++n) {
    const std::string en = driver::message(n, driver::Language::kEnglish);
    EXPECT_EQ(en.size(), driver::message(n).size()) << n;
    EXPECT_EQ(driver::message(n, driver::Language::kJapanese), driver::message(n)) << n;
    for (char c : en) EXPECT_LT(uint8_t(c), 0x80) << en;
    EXPECT_NE(en.find_first_not_of(' '), 0u + std::string::npos);
  }
}

// The README's table "What the screens say": each row's texts and their English, " / "
// between them, must be pairs of the game's tables or of the driver's, and every text
// of those tables must have its row.
TEST(Texts, TheReadmesTableIsTheGamesOwn) {
  std::ifstream in(std::string(TX_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  std::map<std::pair<std::string, std::string>, std::string> pairs;  // (ja, en) -> name
  for (size_t i = 0; i < size_t(Text::kCount); ++i)
    pairs[{trimmed(TextOf(Language::kJapanese, Text(i))), trimmed(TextOf(Language::kEnglish, Text(i)))}] =
        "text " + std::to_string(i);
  for (int n = 1; n <= 12; ++n)
    pairs[{trimmed(platform::toUtf8(driver::message(n))), trimmed(driver::message(n, driver::Language::kEnglish))}] =
        "driver message " + std::to_string(n);
  // The Japanese messages end in full-width blanks too.
  auto trimAll = [](std::string s) {
    const std::string wide = "\xE3\x80\x80";
    for (bool more = true; more;) {
      more = false;
      s = trimmed(s);
      if (s.size() >= 3 && s.compare(s.size() - 3, 3, wide) == 0) s.resize(s.size() - 3), more = true;
    }
    return s;
  };
  std::map<std::pair<std::string, std::string>, std::string> wanted;
  for (const auto& [k, v] : pairs) wanted[{trimAll(k.first), trimAll(k.second)}] = v;

  auto split = [](const std::string& cell) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = cell.find(" / ", from)) != std::string::npos; from = at + 3)
      out.push_back(cell.substr(from, at - from));
    out.push_back(cell.substr(from));
    for (auto& s : out) {
      while (!s.empty() && s.front() == ' ') s.erase(0, 1);
      while (!s.empty() && s.back() == ' ') s.pop_back();
    }
    return out;
  };
  std::set<std::pair<std::string, std::string>> found;
  bool inTable = false;
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## What the screens say", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("## ", 0) == 0) break;
    if (line.rfind("| ", 0) != 0 || line.rfind("| text |", 0) == 0) continue;
    std::vector<std::string> cellsOfRow;
    std::stringstream ss(line.substr(1));
    for (std::string cell; std::getline(ss, cell, '|');) cellsOfRow.push_back(cell);
    ASSERT_GE(cellsOfRow.size(), 3u) << line;
    const auto ja = split(cellsOfRow[0]), en = split(cellsOfRow[1]);
    ASSERT_EQ(ja.size(), en.size()) << line;
    ++rows;
    for (size_t i = 0; i < ja.size(); ++i) {
      const std::pair<std::string, std::string> p{ja[i], en[i]};
      EXPECT_TRUE(wanted.count(p)) << "README: \"" << ja[i] << "\" / \"" << en[i] << "\" is no text of the game";
      found.insert(p);
    }
  }
  EXPECT_GT(rows, 0) << "no table under \"What the screens say\"";
  for (const auto& [p, name] : wanted)
    EXPECT_TRUE(found.count(p)) << "README lacks " << name << ": \"" << p.first << "\" / \"" << p.second << "\"";
}

}  // namespace
}  // namespace tx::game
