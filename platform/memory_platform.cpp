#include "platform/memory_platform.h"

#include <algorithm>

namespace platform {

std::string MemoryPlatform::Absolute(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  std::string p = path;
  while (p.rfind("./", 0) == 0) p.erase(0, 2);
  return cwd + "/" + p;
}

namespace {
bool MemDirExists(const MemoryPlatform& h, const std::string& dir) {
  if (dir == "/" || dir == h.cwd) return true;
  std::string prefix = dir + "/";
  for (const auto& [k, v] : h.files)
    if (k.rfind(prefix, 0) == 0) return true;
  return false;
}
}  // namespace

IoError MemoryPlatform::ReadFile(const std::string& path, std::string& data) {
  auto it = files.find(Absolute(path));
  if (it == files.end()) {
    return MemDirExists(*this, DirectoryOf(Absolute(path))) ? IoError::kFileNotFound
                                                            : IoError::kPathNotFound;
  }
  data = it->second;
  return IoError::kNone;
}

IoError MemoryPlatform::ReadRange(const std::string& path, std::uint64_t offset,
                                  std::uint64_t length, std::string& data) {
  std::string all;
  IoError e = ReadFile(path, all);
  if (e != IoError::kNone) return e;
  data = offset >= all.size() ? std::string() : all.substr(offset, length);
  return IoError::kNone;
}

IoError MemoryPlatform::WriteFile(const std::string& path, std::string_view data, WriteMode mode) {
  std::string p = Absolute(path);
  if (!MemDirExists(*this, DirectoryOf(p))) return IoError::kPathNotFound;
  auto it = files.find(p);
  if (mode == WriteMode::kExclusive && it != files.end()) return IoError::kAccessDenied;
  if (mode == WriteMode::kAppend && it != files.end()) {
    it->second.append(data);
  } else {
    files[p] = std::string(data);
  }
  return IoError::kNone;
}

IoError MemoryPlatform::RemoveFile(const std::string& path) {
  return files.erase(Absolute(path)) ? IoError::kNone : IoError::kFileNotFound;
}

bool MemoryPlatform::Stat(const std::string& path, FileInfo& info) {
  std::string p = Absolute(path);
  auto it = files.find(p);
  if (it != files.end()) {
    info = FileInfo{false, it->second.size(), 0, 0644, true};
    return true;
  }
  if (MemDirExists(*this, p)) {
    info = FileInfo{true, 0, 0, 0755};
    return true;
  }
  return false;
}

bool MemoryPlatform::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  std::string d = dir.empty() ? cwd : Absolute(dir);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (!MemDirExists(*this, d)) return false;
  std::string prefix = d == "/" ? "/" : d + "/";
  for (const auto& [k, v] : files) {
    if (k.rfind(prefix, 0) != 0) continue;
    std::string rest = k.substr(prefix.size());
    std::string name = rest.substr(0, rest.find('/'));
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return true;
}

std::optional<std::string> MemoryPlatform::GetEnv(const std::string& name) {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
