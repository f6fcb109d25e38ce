#include "platform/platform.h"

#include "platform/posix_platform.h"

namespace platform {

namespace {
Platform* g_installed = nullptr;
}  // namespace

Platform& Current() {
  static PosixPlatform machine;
  return g_installed != nullptr ? *g_installed : machine;
}

void Install(Platform* platform) { g_installed = platform; }

std::vector<std::string> PathEntries(std::string_view path, EmptyEntry empty) {
  std::vector<std::string> dirs;
  for (std::size_t start = 0;;) {
    std::size_t colon = path.find(':', start);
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
  std::vector<std::string> dirs{platform.ProgramDirectory()};
  if (std::optional<std::string> path = platform.GetEnv("PATH")) {
    for (std::string& dir : PathEntries(*path, EmptyEntry::kLeftOut))
      dirs.push_back(std::move(dir));
  }
  return dirs;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t s = path.find_last_of('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return path.substr(0, s);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

}  // namespace platform
