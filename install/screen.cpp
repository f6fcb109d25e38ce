/*
 * Keeps a grid of cells and a cursor in step with the terminal. A drawing operation changes this
 * state, gathers the matching escape sequences and characters in out_, then sends and empties it.
 * Text goes through put and next_row, which settle wrapping and scrolling themselves, so the grid
 * does not depend on how the terminal wraps. begin comes before any drawing, since it sets the
 * scrolling region that next_row relies on; end gives the region and the colours back.
 */
#include "install/screen.h"

#include <algorithm>

namespace install {

namespace {

// DOS colour codes in the order of the ANSI colours: DOS 1 is blue, ANSI 1 is red.
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Codes 8 to 15 take the bright ANSI range, 60 higher: text colour 9 gives 30 + 60 + 4 = 94,
// bright blue.
std::string sgr_colour(int colour, int base) {
  int bright = colour >= 8 ? 60 : 0;
  return std::to_string(base + bright + kAnsiOfDos[colour & 7]);
}

void append_glyph(std::string& out, char c) {
  if (c == kLineCharacter) {
    out += "\xE2\x94\x80";
  } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
    // A raw control byte could move the terminal's cursor away from row_ and column_, and a lone
    // byte above 0x7F is not valid UTF-8.
    out += '?';
  } else {
    out += c;
  }
}

}  // namespace

Screen::Screen(DosHost& host) : host_(host), cells_(kRows * kColumns) {}

void Screen::begin() {
  host_.terminal_write("\x1b[1;25r");
  clear();
}

void Screen::end() {
  host_.terminal_write("\x1b[0m\x1b[r");
  // Leaves the terminal's cursor below what the screen shows.
  std::string out = "\x1b[" + std::to_string(std::min(row_ + 1, kRows)) + ";1H\r\n";
  host_.terminal_write(out);
}

void Screen::clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', text_, background_});
  row_ = column_ = 1;
  emit_colours();
  out_ += "\x1b[2J\x1b[H";
  host_.terminal_write(out_);
  out_.clear();
}

void Screen::set_position(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  emit_position();
  host_.terminal_write(out_);
  out_.clear();
}

void Screen::set_text_colour(int colour) {
  text_ = colour & 15;
  emit_colours();
  host_.terminal_write(out_);
  out_.clear();
}

void Screen::set_background(int colour) {
  background_ = colour & 15;
  emit_colours();
  host_.terminal_write(out_);
  out_.clear();
}

void Screen::write(std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\n': next_row(); break;
      case '\r':
        column_ = 1;
        emit_position();
        break;
      // Writes at least one blank: from column 9, itself a stop, eight blanks lead to 17. Near the
      // right edge the wrap to column 1 ends the loop.
      case '\t': do { put(' ');
        } while ((column_ - 1) % 8 != 0);
        break;
      case '\a':
        ++bells_;
        out_ += '\a';
        break;
      default: put(c);
    }
  }
  host_.terminal_write(out_);
  out_.clear();
}

std::string Screen::row_text(int row) const {
  std::string text;
  if (row < 1 || row > kRows) return text;
  int last = kColumns;
  while (last >= 1 && cell(row, last).c == ' ') --last;
  for (int column = 1; column <= last; ++column) append_glyph(text, cell(row, column).c);
  return text;
}

bool Screen::is_reverse(int row, int column) const {
  const Cell& c = cell(row, column);
  return c.background == 7 && c.text == 0;
}

void Screen::put(char c) {
  cell(row_, column_) = Cell{c, text_, background_};
  append_glyph(out_, c);
  if (++column_ > kColumns) next_row();
}

void Screen::next_row() {
  column_ = 1;
  if (row_ < kRows) {
    ++row_;
    emit_position();
    return;
  }
  // The bottom row: everything moves up one row and the new last row is blank.
  std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', text_, background_});
  // A line feed scrolls the terminal only from the bottom row of its region, so the cursor goes
  // there first.
  out_ += "\x1b[25;80H\n";
  emit_position();
}

void Screen::emit_position() {
  out_ += "\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "H";
}

void Screen::emit_colours() {
  out_ += "\x1b[0;" + sgr_colour(text_, 30) + ";" + sgr_colour(background_, 40) + "m";
}

}  // namespace install
