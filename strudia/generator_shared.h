// What strudia, depdia and partdia share besides the geometry helpers and the record writer: the
// built-in zoom table and the check of a zoom fact, the blanks around a named file, the character
// rule of diagram file names, and the files that a run reads, so that no output replaces one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "unitlib/term.h"

namespace strudia {

// One level of the zoom table: the page and character sizes of a zoom(Level, PageW, PageH,
// CharW, CharH) fact.
struct ZoomRow {
  std::int32_t level, page_w, page_h, char_w, char_h;
};
// The zoom levels in force where no zoom file gives them.
inline constexpr std::array<ZoomRow, 5> kBuiltInZoom{{{1, 1822, 941, 6, 12},
                                                      {2, 1166, 601, 6, 16},
                                                      {3, 694, 358, 7, 9},
                                                      {4, 583, 298, 7, 13},
                                                      {5, 449, 231, 7, 12}}};
// The zoom(Level, PageW, PageH, CharW, CharH) fact of a row.
ul::Term ZoomFact(const ZoomRow& row);
// A settings file's zoom fact is used only when its level is an integer from 1 to 5 and the
// four sizes are positive numbers.
bool ValidZoom(ul::Term zoom);

// A file name given in a flag, without the blanks around it.
std::string TrimBlanks(std::string_view name);

// A name made from an Ada label or unit name, with every "/" and every character below a blank
// replaced by "_", so that the file it names stays in the output directory.
std::string PlainFileName(std::string_view name);

// The files that a run has read, so that an output that is one of them under any name (a link,
// "." or ".." steps: the same device and inode) is recognised.
class InputFiles {
 public:
  void Note(const std::string& path) { files_.push_back(path); }
  // Whether the path reaches one of the files recorded.
  bool Holds(const std::string& path) const;

 private:
  std::vector<std::string> files_;
};

}  // namespace strudia
