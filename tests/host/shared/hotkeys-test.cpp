/*
 * Holds the window's hotkey table against the texts that describe it. Names are read out of the
 * README and the manual page and compared with the table in order, so a hotkey added, renamed or
 * moved in one place alone fails the test. The help text is checked for its column layout too.
 */
#include "host/shared/hotkeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/shared/options.h"

namespace tx::host {
namespace {

std::vector<std::string> tableNames() {
  std::vector<std::string> names;
  for (const Hotkey& h : windowHotkeys()) names.emplace_back(h.name);
  return names;
}

std::vector<std::string> fileLines(const std::string& relative) {
  std::ifstream in(std::string(TX_SOURCE_DIR) + "/" + relative);
  // EXPECT does not return, so a file that fails to open still gives an empty list.
  EXPECT_TRUE(in) << relative;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string s) {
  const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  // For " F11 " b is 1 and e is 3, which keeps three characters; a blank string gives npos and
  // comes back empty.
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The first column of the README's table after "Hotkeys of the window", header left out.
std::vector<std::string> readmeHotkeys() {
  const auto lines = fileLines("README.md");
  std::vector<std::string> names;
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("Hotkeys of the window", 0) != 0) ++i;
  while (i < lines.size() && lines[i].rfind("|", 0) != 0) ++i;
  // Skips the header row and the rule under it. In "| F11 | x |" the second bar is at 6, so the
  // five characters from 1 are taken.
  for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i)
    names.push_back(trimmed(lines[i].substr(1, lines[i].find('|', 1) - 1)));
  return names;
}

// The tags (.TP, then .B NAME) of the manual page's HOTKEYS section.
std::vector<std::string> manPageHotkeys() {
  const auto lines = fileLines("desktop/tesserix.6");
  std::vector<std::string> names;
  size_t i = 0;
  while (i < lines.size() && lines[i] != ".SH HOTKEYS") ++i;
  // Steps past the heading first, since it starts with .SH too and would end the loop at once.
  for (++i; i < lines.size() && lines[i].rfind(".SH", 0) != 0; ++i)
    if (lines[i] == ".TP" && i + 1 < lines.size() && lines[i + 1].rfind(".B ", 0) == 0)
      names.push_back(lines[i + 1].substr(3));
  return names;
}

TEST(Hotkeys, TheReadmeAndTheManualPageListTheWindowsHotkeys) {
  EXPECT_EQ(readmeHotkeys(), tableNames());
  EXPECT_EQ(manPageHotkeys(), tableNames());
}

TEST(Hotkeys, HelpGivesEachWithItsWordsTwoToALineInColumns) {
  std::istringstream in(hotkeyHelpLines());
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  const auto keys = windowHotkeys();
  ASSERT_GE(keys.size(), 2u);
  // Rounded up: five hotkeys need three rows.
  ASSERT_EQ(rows.size(), (keys.size() + 1) / 2);
  // The first row's second name sets the column that the odd entries must share.
  const size_t right = rows[0].find(keys[1].name);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& row = rows[i / 2];
    const size_t column = i % 2 == 0 ? 2 : right;
    EXPECT_EQ(row.find(keys[i].name), column) << row;
    const size_t words = row.find_first_not_of(' ', column + keys[i].name.size());
    EXPECT_GT(words, column + keys[i].name.size()) << row;
    EXPECT_EQ(row.compare(words, keys[i].help.size(), keys[i].help), 0) << row;
    EXPECT_LE(row.size(), 80u) << row;
  }
  EXPECT_NE(usageText().find("Hotkeys in the window:\n" + hotkeyHelpLines()), std::string::npos);
}

}  // namespace
}  // namespace tx::host
