/*
 * Keeps the process-wide choice of platform, with helpers for paths and name lookup. Current gives
 * the installed platform or, when there is none, a PosixPlatform made on the first call. The
 * lookups use the platform passed to them, not the installed one.
 */
#include "platform/platform.h"

#include <algorithm>

#include "platform/posix_platform.h"

namespace platform {

namespace {
// Not owned: an installed platform must outlive its use through Current.
Platform* g_installed = nullptr;
}  // namespace

Platform& Current() {
  static PosixPlatform machine;
  return g_installed != nullptr ? *g_installed : machine;
}

// Gives back the previous pointer so that a caller can put it back later; nullptr returns to the
// real machine.
Platform* Install(Platform* platform) {
  Platform* before = g_installed;
  g_installed = platform;
  return before;
}

std::vector<std::string> PathEntries(std::string_view path, EmptyEntry empty) {
  std::vector<std::string> dirs;
  for (std::size_t start = 0;;) {
    std::size_t colon = path.find(':', start);
    // Without a further colon the rest is taken. "a::b" holds an empty entry between a and b, and
    // an empty path counts as one empty entry.
    std::string_view entry =
        path.substr(start, colon == std::string_view::npos ? colon : colon - start);
    if (!entry.empty()) {
      dirs.emplace_back(entry);
    } else if (empty == EmptyEntry::kCurrentDirectory) {
      dirs.emplace_back(".");
    }
    if (colon == std::string_view::npos) return dirs;
    start = colon + 1;
  }
}

std::vector<std::string> SettingsDirectories(Platform& platform) {
  // The program's own directory comes first, so a search in this order prefers it to PATH.
  std::vector<std::string> dirs{platform.ProgramDirectory()};
  if (std::optional<std::string> path = platform.GetEnv("PATH")) {
    for (std::string& dir : PathEntries(*path, EmptyEntry::kLeftOut))
      dirs.push_back(std::move(dir));
  }
  return dirs;
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/", so the result is not empty.
std::string DirectoryOf(const std::string& path) {
  std::size_t s = path.find_last_of('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return path.substr(0, s);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

// Only the letters a to z are folded, whatever the locale; other bytes must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

std::optional<std::string> FindEntryIgnoringCase(Platform& platform, const std::string& dir,
                                                 const std::string& name) {
  FileInfo info;
  // The exact name goes before one that differs in case, and finding it saves the listing.
  if (platform.Stat(JoinPath(dir, name), info)) return name;
  // The listing is in byte order and holds links that lead nowhere too.
  std::vector<std::string> names;
  if (!platform.ListDirectory(dir, names)) return std::nullopt;
  if (std::find(names.begin(), names.end(), name) != names.end()) return name;
  for (std::string& entry : names)
    if (EqualIgnoringCase(entry, name)) return std::move(entry);
  return std::nullopt;
}

}  // namespace platform
