// The line editor and the arrow-key menus, on a machine in memory.
#include <gtest/gtest.h>

#include "install/test_support.h"

namespace install {
namespace {

using install_test::kDown;
using install_test::kLeft;
using install_test::kUp;

struct Edited {
  std::string text;
  int bells;
  std::string row;  // what row 16 shows afterwards
};

Edited edit(const std::string& default_text, std::string_view keys) {
  MemoryHost host;
  host.type(keys);
  Installer installer(host);
  Edited result;
  result.text = installer.GetString(default_text, 16);
  result.bells = installer.screen().bells();
  result.row = installer.screen().row_text(16);
  return result;
}

TEST(LineEditor, KeysAndStates) {
  struct Case {
    std::string default_text;
    std::string keys;
    std::string text;
    int bells;
  };
  const std::string full(63, 'x');
  const Case cases[] = {
      {"C:\\TANDOL", "\r", "C:\\TANDOL", 0},  // Enter first keeps the default
      {"C:\\TANDOL", "\b\r", "", 0},  // Backspace first empties the field
      {"C:\\TANDOL", "\b\b\r", "", 0},  // and again, without a beep
      {"C:\\TANDOL", "D\r", "D", 0},  // the first character replaces the default
      {"C:\\TANDOL", "D\b\r", "", 0},  // Backspace after it removes it
      {"C:\\TANDOL", "D\b\b\r", "", 1},  // Backspace on an empty text beeps
      {"", "\bE:/x\r", "E:/x", 0},
      {"C:\\TANDOL", "AB.C\r", "ABC", 1},  // "." is refused
      {"C:\\TANDOL", " _-\r", "C:\\TANDOL", 3},  // so are blank, "_" and "-", keeping the default
      {"C:\\TANDOL", std::string(kUp) + kLeft + "\x1bOP\r", "C:\\TANDOL", 3},  // arrows, F1
      {"C:\\TANDOL",
       "\x1b"
       "D\r",
       "D", 1},  // Escape alone beeps; the key after it counts
      {"C:\\TANDOL", "\xc3\xa9\r", "C:\\TANDOL", 1},  // one beep for one character
      {"C:\\TANDOL", full + "yz\r", full, 2},  // the 64th and 65th characters beep
  };
  for (const Case& c : cases) {
    Edited got = edit(c.default_text, c.keys);
    EXPECT_EQ(got.text, c.text) << "keys: " << c.keys;
    EXPECT_EQ(got.bells, c.bells) << "keys: " << c.keys;
  }
}

TEST(LineEditor, FieldShowsTheTextInReverseFromColumn27) {
  MemoryHost host;
  host.type("ab\b");
  Installer installer(host);
  std::vector<std::string> rows;
  bool reverse_a = false, reverse_after = true;
  host.before_read = [&] {
    rows.push_back(installer.screen().row_text(16));
    reverse_a = installer.screen().is_reverse(16, 27);
    reverse_after = installer.screen().is_reverse(16, 28);
  };
  host.type("\r");
  EXPECT_EQ(installer.GetString("C:\\TANDOL", 16), "a");
  // Before each key: the untouched field (empty: the caller draws the default), then "a",
  // "ab", and "a" again.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], std::string(26, ' ') + "a");
  EXPECT_EQ(rows[2], std::string(26, ' ') + "ab");
  EXPECT_EQ(rows[3], std::string(26, ' ') + "a");
  EXPECT_TRUE(reverse_a);
  EXPECT_FALSE(reverse_after);
}

TEST(Menu, ArrowsMoveAndWrapOtherKeysBeep) {
  struct Case {
    std::string keys;
    int item;
    int bells;
  };
  const std::string down(kDown), up(kUp);
  const Case cases[] = {
      {"\r", 1, 0},
      {down + "\r", 2, 0},
      {up + "\r", 3, 0},  // up from item 1 goes to the last
      {down + down + down + "\r", 1, 0},  // down from the last goes to item 1
      {"x5 " + std::string(kLeft) + "\r", 1, 4},  // letters, digits, blank and left arrow beep
  };
  for (const Case& c : cases) {
    MemoryHost host;
    host.type(c.keys);
    Installer installer(host);
    EXPECT_EQ(installer.GetChoice(5, 12), c.item) << "keys: " << c.keys;
    EXPECT_EQ(installer.screen().bells(), c.bells) << "keys: " << c.keys;
    EXPECT_EQ(installer.screen().row_text(22),
              "           Use Arrow Keys to Select Item, and press ENTER");
  }
}

TEST(Menu, HighlightFollowsTheCurrentItem) {
  MemoryHost host;
  Installer installer(host);
  installer.putstring("\n\n\n 1. Windows Ver. 1.x\n 2. Windows Ver 2.03, 2.1 \n 3. Windows 386 \n");
  std::vector<std::pair<bool, bool>> highlighted;  // items 1 and 2 before each key
  host.before_read = [&] {
    highlighted.emplace_back(installer.screen().is_reverse(4, 5),
                             installer.screen().is_reverse(5, 5));
  };
  host.type(std::string(kDown) + "\r");
  EXPECT_EQ(installer.GetChoice(5, 4), 2);
  ASSERT_EQ(highlighted.size(), 2u);
  EXPECT_EQ(highlighted[0], std::make_pair(true, false));
  EXPECT_EQ(highlighted[1], std::make_pair(false, true));
  EXPECT_EQ(installer.screen().row_text(4), " 1. Windows Ver. 1.x");
}

TEST(Screen, HeaderFillsRowTwoAndPageTextStartsOnRowFour) {
  MemoryHost host;
  Installer installer(host);
  installer.NewScreen();
  installer.putstring("text");
  const Screen& screen = installer.screen();
  EXPECT_EQ(screen.row_text(1), std::string(16, ' ') + "Tandol(tm) Installation Program");
  std::string rule;
  for (int i = 0; i < 80; ++i) rule += "\u2500";
  EXPECT_EQ(screen.row_text(2), rule);
  EXPECT_EQ(screen.row_text(3), "");
  EXPECT_EQ(screen.row_text(4), "text");
  // The terminal gets the line character as UTF-8 and never a byte of code page 437.
  EXPECT_NE(host.terminal.find("\xE2\x94\x80"), std::string::npos);
  EXPECT_EQ(host.terminal.find('\xC4'), std::string::npos);
}

TEST(Screen, WritesPastTheLastRowScrollUp) {
  MemoryHost host;
  Screen screen(host);
  for (int row = 1; row <= 26; ++row) screen.write("line " + std::to_string(row) + "\n");
  EXPECT_EQ(screen.row_text(1), "line 3");
  EXPECT_EQ(screen.row_text(24), "line 26");
  EXPECT_EQ(screen.row(), 25);
}

}  // namespace
}  // namespace install
