/*
 * Checks the text functions behind WIN.INI and the batch file on lines held in memory, so no disk,
 * screen or key is involved. The cases pin exact matching: a heading or marker that differs by a
 * blank or by case is ordinary text. The last loop also ties the table of ini files to the order
 * of the displays.
 */
#include "install/install_files.h"

#include <gtest/gtest.h>

#include "install/installer.h"

namespace install {
namespace {

using Lines = std::vector<std::string>;

TEST(DosText, LinesEndWithCrLfOrLfAndCtrlZEndsTheFile) {
  EXPECT_EQ(dos_lines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
  // The literal is split because a hex escape takes every hex digit after it: written in one
  // piece, the a and f of "after" would join \x1A.
  EXPECT_EQ(dos_lines("a\r\n\r\nb\x1A"
                      "after\r\n"),
            (Lines{"a", "", "b"}));
  EXPECT_EQ(dos_lines("a\rb\r\n"), (Lines{"a\rb"}));  // a CR inside a line belongs to it
  EXPECT_EQ(dos_lines(""), Lines{});
  EXPECT_EQ(dos_text({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(WinIni, OldProductSectionsAreRemovedUpToTheNextSection) {
  struct Case {
    const char* what;
    Lines in, out;
  };
  // In the case with two sections in a row, the second heading begins with "[" and so ends the
  // first section, but is itself dropped.
  const Case cases[] = {
      {"no section", {"[windows]", "load=", "", "[fonts]"}, {"[windows]", "load=", "", "[fonts]"}},
      {"in the middle",
       {"[windows]", "a=1", "[Tandol]", "contextdir=x", "", "[fonts]", "f=1"},
       {"[windows]", "a=1", "[fonts]", "f=1"}},
      {"the last", {"[windows]", "[Tandol]", "helpdir=x", "pen=1"}, {"[windows]"}},
      {"other case or blanks",
       {"[tandol]", "x=1", " [Tandol]", "[Tandol] ", "y=2"},
       {"[tandol]", "x=1", " [Tandol]", "[Tandol] ", "y=2"}},
      {"a \"[\" inside a body line", {"[Tandol]", "name=a[1]", "z=1", "[fonts]"}, {"[fonts]"}},
      {"two sections, one after the other",
       {"[Tandol]", "a=1", "[Tandol]", "b=2", "[x]", "[Tandol]", "c"},
       {"[x]"}},
      {"lines of any length and with %",
       {std::string(300, 'w'), "device=%s%d", "[Tandol]", std::string(200, 'z')},
       {std::string(300, 'w'), "device=%s%d"}},
  };
  for (const Case& c : cases) EXPECT_EQ(without_product_section(c.in), c.out) << c.what;
}

TEST(WinIni, NewSectionHoldsTheDirectoriesAndTheDisplayLines) {
  EXPECT_EQ(product_section("C:\\TANDOL", {"font=vga", "pen=1"}),
            (Lines{"", "[Tandol]", "contextdir=C:\\TANDOL\\td-cntx", "helpdir=C:\\TANDOL\\td-help",
                   "commanddir=C:\\TANDOL\\commands", "font=vga", "pen=1"}));
  // A root already ends in a separator, so the key must hold one backslash. Index 2 follows the
  // empty line and the heading.
  EXPECT_EQ(product_section("C:\\", {})[2], "contextdir=C:\\td-cntx");
}

TEST(BatchFile, DriverLineNamesTheDisplaysIniFile) {
  EXPECT_EQ(PrintChainrunEtc("C:\\TANDOL", "vga.ini"),
            "chainrun -i=C:\\TANDOL\\roriviz\\vga.ini %1 %2 %3 %4 %5 %6 %7");
  // An install directory of any length is written whole.
  std::string deep = "D:\\" + std::string(120, 'p');
  EXPECT_EQ(PrintChainrunEtc(deep, "hercules.ini"),
            "chainrun -i=" + deep + "\\roriviz\\hercules.ini %1 %2 %3 %4 %5 %6 %7");
  // Every display has an ini file; the three high-resolution ones their own.
  const char* expected[] = {"hercules.ini", "cga.ini",    "cga.ini",     "ega.ini",     "vga.ini",
                            "vga.ini",      "viking.ini", "wyse700.ini", "vgahires.ini"};
  // Both tables are read by the same row, so a new display needs its entry in each.
  for (std::size_t row = 0; row < kDisplayIniFiles.size(); ++row)
    EXPECT_EQ(kDisplayIniFiles[row], expected[row]) << monitors[row].text;
}

TEST(BatchFile, OnlyExactMarkerLinesAreReplaced) {
  // The marker at the end shows that replacing does not stop at the first match.
  EXPECT_EQ(with_driver_line({"@echo off", "replace-line", "replace-line ", "REPLACE-LINE", "rem",
                              "replace-line"},
                             "DRIVER"),
            (Lines{"@echo off", "DRIVER", "replace-line ", "REPLACE-LINE", "rem", "DRIVER"}));
}

}  // namespace
}  // namespace install
