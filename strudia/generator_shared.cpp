/*
 * Checks and cleans what comes from settings, flags and labels before it is used. The functions
 * keep no state of their own; only InputFiles does, and Holds sees just the paths noted before it
 * is called.
 */
#include "strudia/generator_shared.h"

#include <algorithm>

#include "unitlib/host.h"
#include "unitlib/utility.h"

namespace strudia {

ul::Term ZoomFact(const ZoomRow& row) {
  return ul::Term::Struct("zoom", {ul::I(row.level), ul::I(row.page_w), ul::I(row.page_h),
                                   ul::I(row.char_w), ul::I(row.char_h)});
}

bool ValidZoom(ul::Term zoom) {
  ul::Term level = zoom.Arg(1).Deref();
  // The type is tested before the value is read, so a level of 2.0 is refused.
  if (!level.IsInt() || level.AsInt() < 1 || level.AsInt() > 5) return false;
  for (std::uint32_t i = 2; i <= 5; ++i) {
    ul::Term v = zoom.Arg(i).Deref();
    if (!v.IsNumber() || v.AsFloat() <= 0) return false;
  }
  return true;
}

std::string TrimBlanks(std::string_view name) {
  std::size_t b = name.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = name.find_last_not_of(' ');
  return std::string(name.substr(b, e - b + 1));
}

std::string PlainFileName(std::string_view name) {
  std::string plain(name);
  // The unsigned cast keeps bytes above 127, which a signed char would make negative and so below
  // a blank.
  for (char& c : plain)
    if (c == '/' || static_cast<unsigned char>(c) < ' ') c = '_';
  return plain;
}

bool InputFiles::Holds(const std::string& path) const {
  ul::Host& host = ul::CurrentHost();
  return std::any_of(files_.begin(), files_.end(),
                     [&](const std::string& file) { return host.SameFile(file, path); });
}

}  // namespace strudia
