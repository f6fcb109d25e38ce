// The 80-column text screen of the installer, drawn on an ANSI terminal. The screen keeps its
// own cursor and a copy of every cell, so that a write that fills column 80 goes on at the
// start of the next row as on DOS, whatever the terminal would do, and so that tests can read
// what is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "install/dos_host.h"

namespace install {

// The single horizontal line of code page 437; drawn as U+2500.
inline constexpr char kLineCharacter = '\xC4';

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  explicit Screen(DosHost& host);

  // Sets the terminal up for the screen (scrolling region of 25 rows) and leaves it again
  // (normal colours, full scrolling region).
  void begin();
  void end();

  // Clears the screen in the current colours; the cursor goes to row 1, column 1.
  void clear();
  void set_position(int row, int column);
  // DOS colour codes 0 to 15.
  void set_text_colour(int colour);
  void set_background(int colour);
  // Writes at the cursor in the current colours. "\n" goes to column 1 of the next row, "\r"
  // to column 1, "\t" to the next tab stop, "\a" rings the bell; a write past the last row
  // scrolls the screen up.
  void write(std::string_view text);

  int row() const { return row_; }
  int column() const { return column_; }
  // What a row shows, as UTF-8, without trailing blanks.
  std::string row_text(int row) const;
  // True when the cell shows dark text on a light background.
  bool is_reverse(int row, int column) const;
  int bells() const { return bells_; }

 private:
  struct Cell {
    char c = ' ';
    int text = 7, background = 0;
  };

  void put(char c);
  void next_row();
  void emit_position();
  void emit_colours();
  Cell& cell(int row, int column) { return cells_[(row - 1) * kColumns + (column - 1)]; }
  const Cell& cell(int row, int column) const {
    return cells_[(row - 1) * kColumns + (column - 1)];
  }

  DosHost& host_;
  std::vector<Cell> cells_;
  int row_ = 1, column_ = 1;
  int text_ = 7, background_ = 0;
  int bells_ = 0;
  std::string out_;  // bytes for the terminal, sent at the end of each operation
};

}  // namespace install
