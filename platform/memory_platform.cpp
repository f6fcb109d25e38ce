/*
 * Carries out file, directory, program and input calls on containers keyed by absolute path. A
 * call first turns its path into a key with Absolute, Resolved or Normal, then looks it up. A
 * directory need not be listed: it also exists when a longer key lies below it, which MemDirExists
 * decides. Open files are handles into open_, and writes through them go straight to the files map
 * under the stored path.
 */
#include "platform/memory_platform.h"

#include <algorithm>
#include <cerrno>

namespace platform {

// Only leading "./" steps are dropped: with cwd "/work", "./a" gives "/work/a" but "../a" stays
// "/work/../a". Use Normal where ".." has to be resolved.
std::string MemoryPlatform::Absolute(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  std::string p = path;
  while (p.rfind("./", 0) == 0) p.erase(0, 2);
  return cwd + "/" + p;
}

std::string MemoryPlatform::Normal(const std::string& path) const {
  std::vector<std::string> parts;
  const std::string absolute = Absolute(path);
  std::string_view rest = absolute;
  while (!rest.empty()) {
    std::string_view part = rest.substr(0, rest.find('/'));
    // Takes the part and the slash after it; the min covers the last part, which may have no
    // slash.
    rest.remove_prefix(std::min(rest.size(), part.size() + 1));
    if (part == "..") {
      // A ".." at the root has nothing to remove, so "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

// Follows one step, and only for a link at the whole path: a link to another link gives that
// second link's path.
std::string MemoryPlatform::Resolved(const std::string& path) const {
  auto link = links.find(Absolute(path));
  return link != links.end() ? Absolute(link->second) : Absolute(path);
}

namespace {

// The two overloads let the walk below take sets and maps alike.
const std::string& KeyOf(const std::string& key) { return key; }
template <class Value>
const std::string& KeyOf(const std::pair<const std::string, Value>& entry) {
  return entry.first;
}

// The keys of a sorted container that begin with the prefix, walked in order.
template <class Container, class Visit>
void EachBelow(const Container& container, const std::string& prefix, Visit visit) {
  // Keys with a common prefix stand together in sorted order, so the walk starts at the first one
  // and ends at the first mismatch.
  for (auto it = container.lower_bound(prefix);
       it != container.end() && KeyOf(*it).starts_with(prefix); ++it) {
    if (!visit(KeyOf(*it))) return;
  }
}

template <class Container>
bool AnyBelow(const Container& container, const std::string& prefix) {
  bool any = false;
  // The assignment makes the visitor return false, which ends the walk at the first key found.
  EachBelow(container, prefix, [&](const std::string&) { return !(any = true); });
  return any;
}

// The slash added to the prefix matters: without it a file "/work/ab" would make "/work/a" look
// like a directory.
bool MemDirExists(const MemoryPlatform& h, const std::string& dir) {
  if (dir == "/" || dir == h.cwd || h.directories.count(dir)) return true;
  std::string prefix = dir + "/";
  return AnyBelow(h.files, prefix) || AnyBelow(h.directories, prefix) ||
         AnyBelow(h.programs, prefix);
}

}  // namespace

IoError MemoryPlatform::ReadFile(const std::string& path, std::string& data) {
  auto it = files.find(Resolved(path));
  if (it == files.end()) {
    // A program has no bytes here, so it reads as an empty file and not as a missing one.
    if (programs.count(Absolute(path))) {
      data.clear();
      return IoError::kNone;
    }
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
  // An offset at or past the end succeeds with empty data; substr would throw for one past the
  // end. A length that runs over the end is cut short.
  data = offset >= all.size() ? std::string() : all.substr(offset, length);
  return IoError::kNone;
}

// The parent directory must exist already. Appending to a missing file creates it, and a mode
// other than append replaces the whole content.
IoError MemoryPlatform::WriteFile(const std::string& path, std::string_view data, WriteMode mode) {
  std::string p = Absolute(path);
  if (!MemDirExists(*this, DirectoryOf(p))) return IoError::kPathNotFound;
  if (unwritable.count(p) || MemDirExists(*this, p)) return IoError::kAccessDenied;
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

int MemoryPlatform::OpenFile(const std::string& path, OpenMode mode, bool& exists) {
  // Only truncation goes through a link. In the other modes the link itself is the name, so
  // kCreateNew fails on it even when its target is missing.
  std::string p = mode == OpenMode::kTruncate ? Resolved(path) : Absolute(path);
  exists = files.count(p) != 0 || links.count(p) != 0 || MemDirExists(*this, p);
  if (path.empty() || (exists && mode == OpenMode::kCreateNew)) return -1;
  // Cleared so that a failure below is not taken for a name that is already in use.
  exists = false;
  if (!MemDirExists(*this, DirectoryOf(p)) || unwritable.count(p) || MemDirExists(*this, p))
    return -1;
  files[p].clear();
  // The handle is the index of this entry. Entries are not removed, so a closed handle is not
  // given out again.
  open_.push_back(p);
  return static_cast<int>(open_.size()) - 1;
}

std::string* MemoryPlatform::OpenPath(int file) {
  const auto index = static_cast<std::size_t>(file);
  return file >= 0 && index < open_.size() && !open_[index].empty() ? &open_[index] : nullptr;
}

IoError MemoryPlatform::WriteOpenFile(int file, std::string_view data) {
  const std::string* path = OpenPath(file);
  if (path == nullptr) return IoError::kInvalidHandle;
  // The count runs down to 0 and stays there: with 2, two writes succeed and later ones report a
  // full disk. A negative count sets no limit.
  if (writes_before_failure == 0) return IoError::kDiskFull;
  if (writes_before_failure > 0) --writes_before_failure;
  files[*path].append(data);
  return IoError::kNone;
}

IoError MemoryPlatform::CloseFile(int file) {
  std::string* path = OpenPath(file);
  if (path == nullptr) return IoError::kInvalidHandle;
  // The handle is given up even when the close reports an error, so a second close gets
  // kInvalidHandle.
  path->clear();
  return fail_close ? IoError::kDiskFull : IoError::kNone;
}

bool MemoryPlatform::Stat(const std::string& path, FileInfo& info) {
  std::string p = Resolved(path);
  auto it = files.find(p);
  if (it != files.end()) {
    info = FileInfo{false, it->second.size(), 0, 0644, true};
    return true;
  }
  if (programs.count(p)) {
    info = FileInfo{false, 0, 0, 0755, true};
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
  // The root already ends in a slash; a second one would match no normal key.
  std::string prefix = d == "/" ? "/" : d + "/";
  auto add = [&](const std::string& k) {
    std::string rest = k.substr(prefix.size());
    // Only the first step below the directory is kept: listing "/work", the key "/work/a/b" adds
    // "a". Several keys can add the same name, so the names are sorted and the repeats, now
    // neighbours, removed.
    names.push_back(rest.substr(0, rest.find('/')));
    return true;
  };
  EachBelow(files, prefix, add);
  EachBelow(directories, prefix, add);
  EachBelow(programs, prefix, add);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return true;
}

// Makes one level only: the parent must exist, and a file, program or directory already at the
// path is refused.
IoError MemoryPlatform::MakeDirectory(const std::string& path) {
  std::string p = Normal(path);
  FileInfo info;
  if (Stat(p, info)) return IoError::kAccessDenied;
  if (!MemDirExists(*this, DirectoryOf(p))) return IoError::kPathNotFound;
  directories.insert(p);
  return IoError::kNone;
}

IoError MemoryPlatform::RenameFile(const std::string& from, const std::string& to) {
  std::string f = Normal(from), t = Normal(to);
  auto found = files.find(f);
  if (found == files.end())
    return MemDirExists(*this, DirectoryOf(f)) ? IoError::kFileNotFound : IoError::kPathNotFound;
  if (!MemDirExists(*this, DirectoryOf(t))) return IoError::kPathNotFound;
  if (MemDirExists(*this, t)) return IoError::kAccessDenied;
  if (f == t) return IoError::kNone;
  // The content is moved out before the erase destroys its entry. A file already at the new name
  // is replaced.
  std::string data = std::move(found->second);
  files.erase(found);
  files[t] = std::move(data);
  return IoError::kNone;
}

// The file must exist too, so two equal paths to a missing file give false.
bool MemoryPlatform::SameFile(const std::string& a, const std::string& b) {
  FileInfo info;
  return Normal(Resolved(a)) == Normal(Resolved(b)) && Stat(Normal(Resolved(a)), info);
}

std::optional<std::string> MemoryPlatform::RealPath(const std::string& path) {
  FileInfo info;
  std::string p = Normal(path);
  if (!Stat(p, info)) return std::nullopt;
  return p;
}

std::optional<std::uint64_t> MemoryPlatform::FreeSpace(const std::string& dir) {
  // Climbs to the nearest listed directory: for "/work/a" it tries "/work/a", "/work" and "/".
  // Normal makes the path absolute, so the climb is sure to reach "/" and end.
  for (std::string d = Normal(dir);; d = DirectoryOf(d)) {
    if (auto found = free_space.find(d); found != free_space.end()) return found->second;
    if (d == "/") return std::nullopt;
  }
}

ChildResult MemoryPlatform::RunProgram(const std::string& path,
                                       const std::vector<std::string>& arguments,
                                       const ChildSetup& setup) {
  auto found = programs.find(Normal(path));
  // A plain file at the path is there but cannot be run, hence EACCES; otherwise the answer is
  // ENOENT.
  if (found == programs.end())
    return ChildResult{false, false, files.count(Normal(path)) ? EACCES : ENOENT};
  return found->second(arguments, setup);
}

int MemoryPlatform::ReadByte(int timeout_ms) {
  if (input.empty()) return kInputEnded;
  // The hook may add to the input but must not empty it, since the check for an empty input has
  // already been made.
  if (timeout_ms < 0 && before_read) before_read();
  // Going through unsigned char keeps bytes from 128 up positive: 0xFF is returned as 255.
  unsigned char byte = static_cast<unsigned char>(input.front());
  input.erase(0, 1);
  return byte;
}

std::optional<std::string> MemoryPlatform::GetEnv(const std::string& name) {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
