/*
 * Works on names purely as text and does not touch the file system. NumberedName takes a name
 * apart with SplitPath, shortens the base and puts the number before the extension. MakeUniqueName
 * tries those variants in rising order and leaves it to the caller's function to say which are
 * taken.
 */
#include "parser/file_names.h"

namespace td {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// dir followed by rest, with one "/" between them.
std::string Join(std::string_view dir, std::string_view rest) {
  std::string r(dir);
  if (r.empty() || r.back() != '/') r += '/';
  r += rest;
  return r;
}

}  // namespace

void ChangeExtension(std::string& name, std::string_view extension, std::string* old) {
  // The search does not enter a leading "." or ".." prefix.
  std::size_t bound = StartsWith(name, "..") ? 3 : StartsWith(name, ".") ? 2 : 0;
  // An empty name, or one no longer than its prefix, has nothing to search; the test also keeps
  // size() - 1 from wrapping around.
  if (name.size() > bound) {
    // The scan runs back from the end and stops at a slash too, so a dot in a directory ("/A.B/X")
    // is not reached.
    std::size_t i = name.size() - 1;
    while (i > bound && name[i] != '/' && name[i] != '.') --i;
    if (name[i] == '.') {
      if (old != nullptr) *old = name.substr(i);
      name.replace(i, std::string::npos, extension);
      return;
    }
  }
  name += extension;
}

void SplitPath(std::string_view path, std::string* dir, std::string* file) {
  std::size_t slash = path.rfind('/');
  std::size_t cut = slash == std::string_view::npos ? 0 : slash + 1;
  if (dir != nullptr) *dir = path.substr(0, cut);
  if (file != nullptr) *file = path.substr(cut);
}

std::string FullPath(std::string_view name, std::string_view currentDir) {
  if (StartsWith(name, "/") || currentDir.empty()) return std::string(name);
  if (StartsWith(name, "../")) {
    // "/work/sub" gives "/work/". Without any slash, npos + 1 wraps to 0, parent is empty and the
    // whole of currentDir is used.
    std::string_view parent = currentDir.substr(0, currentDir.rfind('/') + 1);  // the root stays
    if (parent.empty()) parent = currentDir;
    return Join(parent, name.substr(3));
  }
  if (StartsWith(name, "./")) return Join(currentDir, name.substr(2));
  return Join(currentDir, name);
}

std::string NumberedName(std::string_view name, int n) {
  if (n == 0) return std::string(name);
  std::string dir, file;
  SplitPath(name, &dir, &file);
  std::size_t dot = file.rfind('.');
  std::string_view base = std::string_view(file).substr(0, dot);
  std::string_view ext =
      dot == std::string::npos ? std::string_view() : std::string_view(file).substr(dot);
  std::size_t width = n < 10 ? 7 : n < 100 ? 6 : 5;  // base and number fit eight characters
  std::string r = dir;
  r += base.substr(0, width);
  r += std::to_string(n);
  r += ext;
  return r;
}

bool MakeUniqueName(std::string& name, const std::function<bool(const std::string&)>& taken) {
  for (int n = 0; n <= kMaxNameNumber; ++n) {
    // Built from the original name each time, so numbers do not pile up; name changes only on
    // success.
    std::string candidate = NumberedName(name, n);
    if (!taken(candidate)) {
      name = std::move(candidate);
      return true;
    }
  }
  return false;
}

}  // namespace td
