// The real host (POSIX calls) and the in-memory host of the tests.
#include "unitlib/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "unitlib/host_memory.h"

namespace ul {

namespace {

// Serves file, directory, environment and console requests in two ways: RealHost through POSIX
// calls, MemoryHost from a table of absolute paths and contents. CurrentHost picks the installed
// host, or the real one while g_host is null. On the real side both reads run through ReadPart and
// file contents are written through WriteAll, with errno turned into an IoError on failure. On the
// memory side a directory exists only as the root, cwd or a prefix of some stored path.
Host* g_host = nullptr;

// Codes without a case of their own, such as EACCES, EEXIST and EISDIR, become kAccessDenied;
// callers rely on this for exclusive creation of an existing file.
IoError FromErrno(int e) {
  switch (e) {
    case ENOENT: return IoError::kFileNotFound;
    case ENOTDIR: return IoError::kPathNotFound;
    case EMFILE:
    case ENFILE: return IoError::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return IoError::kDiskFull;
    case EBADF: return IoError::kInvalidHandle;
    default: return IoError::kAccessDenied;
  }
}

// Works on the text alone: "a/b" gives "a", "/x" gives "/", and a bare "x" gives ".".
std::string ParentOf(const std::string& path) {
  std::size_t s = path.find_last_of('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return path.substr(0, s);
}

// A missing file whose directory is missing too is "path not found".
IoError MissingKind(const std::string& path) {
  struct stat st;
  std::string dir = ParentOf(path);
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return IoError::kPathNotFound;
  return IoError::kFileNotFound;
}

IoError OpenError(const std::string& path) {
  // errno is copied first because the stat in MissingKind may overwrite it.
  int e = errno;
  if (e == ENOENT) return MissingKind(path);
  return FromErrno(e);
}

IoError WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // write may take fewer bytes than offered, so the written part is dropped from the front and
    // the loop goes on with the rest.
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return IoError::kNone;
}

}  // namespace

Host& CurrentHost() {
  static RealHost real;
  return g_host ? *g_host : real;
}

// The pointer is kept, not owned: the host must outlive its installation. Null brings back the
// real host.
void SetHost(Host* host) { g_host = host; }

namespace {
// length bytes of a file from offset, or fewer at its end.
IoError ReadPart(const std::string& path, std::uint64_t offset, std::uint64_t length,
                 std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenError(path);
  struct stat st;
  IoError e = IoError::kNone;
  bool known = ::fstat(fd, &st) == 0;
  // Opening a directory read-only succeeds, so it has to be refused here.
  if (known && S_ISDIR(st.st_mode)) e = IoError::kAccessDenied;
  // A regular file is read straight into out at the size it has; whatever else there is (a file
  // that grew, one whose size the system does not tell) comes in pieces behind it.
  std::uint64_t expect = 0;
  if (e == IoError::kNone && known && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) > offset) {
    // For an 8-byte file, offset 4 and length 100 give min(4, 100) = 4. An offset at or past the
    // end leaves expect at 0.
    expect = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size) - offset, length);
  }
  out.resize(static_cast<std::size_t>(expect));
  std::size_t got = 0;
  while (e == IoError::kNone && got < out.size()) {
    ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      // After EINTR e is still kNone, so the same position is tried again; another error ends the
      // loop through its condition.
      if (errno != EINTR) e = FromErrno(errno);
      continue;
    }
    // The file shrank since fstat. got stays below expect, which also keeps the second loop from
    // running.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  char buf[1 << 16];
  // Runs only when the first stage got all it expected, and does the whole job when expect is 0. A
  // ReadFile length of UINT64_MAX means reading until pread returns 0.
  while (e == IoError::kNone && got == expect && out.size() < length) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(length - out.size(), sizeof buf));
    ssize_t n = ::pread(fd, buf, want, static_cast<off_t>(offset + out.size()));
    if (n < 0) {
      if (errno != EINTR) e = FromErrno(errno);
      continue;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return e;
}
}  // namespace

IoError RealHost::ReadFile(const std::string& path, std::string& out) {
  return ReadPart(path, 0, UINT64_MAX, out);
}

IoError RealHost::ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                            std::string& out) {
  return ReadPart(path, offset, length, out);
}

IoError RealHost::WriteFile(const std::string& path, std::string_view data, WriteMode mode) {
  if (mode == WriteMode::kReplace) {
    // Written beside the file under a unique name, then renamed over it.
    std::string tmp = path + ".tmpXXXXXX";
    // mkstemp fills in the X's inside tmp itself, so tmp then holds the real name for the rename
    // and unlink below.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return OpenError(path);
    // umask can be read only by setting it, so it is put back at once. mkstemp creates the file as
    // 0600; with a mask of 022 it becomes 0644, as an ordinary open would make it.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    IoError e = WriteAll(fd, data);
    // The data is synced before the rename, so that the final name does not come to stand for
    // unwritten contents. EINVAL means that this kind of file cannot be synced, and is no failure.
    if (e == IoError::kNone && ::fsync(fd) != 0 && errno != EINVAL) e = FromErrno(errno);
    if (::close(fd) != 0 && e == IoError::kNone) e = FromErrno(errno);
    if (e == IoError::kNone) {
      if (::rename(tmp.c_str(), path.c_str()) != 0) e = FromErrno(errno);
    }
    // On failure the temporary file goes and the old file at path stays as it was.
    if (e != IoError::kNone) ::unlink(tmp.c_str());
    return e;
  }
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // O_EXCL makes the open fail if the name exists; appending creates a missing file instead.
  flags |= mode == WriteMode::kExclusive ? O_EXCL | O_NOFOLLOW : O_APPEND;
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return OpenError(path);
  IoError e = WriteAll(fd, data);
  if (::close(fd) != 0 && e == IoError::kNone) e = FromErrno(errno);
  // An exclusive open created this file, so a half-written one may be removed. A failed append
  // keeps the file with its earlier contents.
  if (e != IoError::kNone && mode == WriteMode::kExclusive) ::unlink(path.c_str());
  return e;
}

IoError RealHost::RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return OpenError(path);
  return IoError::kNone;
}

bool RealHost::Stat(const std::string& path, FileInfo& info) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  info.is_directory = S_ISDIR(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.mtime = st.st_mtime;
  info.mode = st.st_mode;
  return true;
}

bool RealHost::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  // readdir promises no order, so sorting makes listings repeatable.
  std::sort(names.begin(), names.end());
  return true;
}

std::string RealHost::CurrentDirectory() {
  std::string buf(PATH_MAX, '\0');
  // ERANGE means the buffer is too small: it doubles until the path fits, and is then cut at the
  // terminator.
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

std::string RealHost::ProgramDirectory() {
  std::string buf(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return ".";
  // readlink writes no terminator; its return value is the only length there is.
  buf.resize(static_cast<std::size_t>(n));
  return ParentOf(buf);
}

std::optional<std::string> RealHost::GetEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void RealHost::Out(std::string_view text) {
  out_buffer_.append(text);
  // Text waits here until 64 KiB have gathered, or until Err or Flush is called.
  if (out_buffer_.size() >= (1 << 16)) Flush();
}

void RealHost::Err(std::string_view text) {
  Flush();  // keeps the order of the two outputs
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void RealHost::Flush() {
  if (!out_buffer_.empty()) {
    std::fwrite(out_buffer_.data(), 1, out_buffer_.size(), stdout);
    out_buffer_.clear();
  }
  std::fflush(stdout);
}

// ---- MemoryHost ---------------------------------------------------------------------------

std::string MemoryHost::Absolute(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return path;
  std::string p = path;
  while (p.rfind("./", 0) == 0) p.erase(0, 2);
  // With cwd "/w", "./a/b" becomes "/w/a/b". Any ".." is kept as it stands.
  return cwd + "/" + p;
}

namespace {
bool MemDirExists(const MemoryHost& h, const std::string& dir) {
  if (dir == "/" || dir == h.cwd) return true;
  // The added slash keeps "/ab" from being taken for a directory because of a file "/abc/x".
  std::string prefix = dir + "/";
  for (const auto& [k, v] : h.files)
    if (k.rfind(prefix, 0) == 0) return true;
  return false;
}
}  // namespace

IoError MemoryHost::ReadFile(const std::string& path, std::string& data) {
  auto it = files.find(Absolute(path));
  if (it == files.end()) {
    return MemDirExists(*this, ParentOf(Absolute(path))) ? IoError::kFileNotFound
                                                         : IoError::kPathNotFound;
  }
  data = it->second;
  return IoError::kNone;
}

IoError MemoryHost::ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                              std::string& data) {
  std::string all;
  IoError e = ReadFile(path, all);
  if (e != IoError::kNone) return e;
  // substr throws for a start beyond the end, hence the test; it shortens an overlong length by
  // itself.
  data = offset >= all.size() ? std::string() : all.substr(offset, length);
  return IoError::kNone;
}

IoError MemoryHost::WriteFile(const std::string& path, std::string_view data, WriteMode mode) {
  std::string p = Absolute(path);
  if (!MemDirExists(*this, ParentOf(p))) return IoError::kPathNotFound;
  auto it = files.find(p);
  if (mode == WriteMode::kExclusive && it != files.end()) return IoError::kAccessDenied;
  if (mode == WriteMode::kAppend && it != files.end()) {
    it->second.append(data);
  } else {
    files[p] = std::string(data);
  }
  return IoError::kNone;
}

IoError MemoryHost::RemoveFile(const std::string& path) {
  return files.erase(Absolute(path)) ? IoError::kNone : IoError::kFileNotFound;
}

bool MemoryHost::Stat(const std::string& path, FileInfo& info) {
  std::string p = Absolute(path);
  auto it = files.find(p);
  if (it != files.end()) {
    info = FileInfo{false, it->second.size(), 0, 0644};
    return true;
  }
  if (MemDirExists(*this, p)) {
    info = FileInfo{true, 0, 0, 0755};
    return true;
  }
  return false;
}

bool MemoryHost::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  std::string d = dir.empty() ? cwd : Absolute(dir);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (!MemDirExists(*this, d)) return false;
  std::string prefix = d == "/" ? "/" : d + "/";
  for (const auto& [k, v] : files) {
    if (k.rfind(prefix, 0) != 0) continue;
    std::string rest = k.substr(prefix.size());
    // Only the first component counts: listing "/w" with a file "/w/a/b" gives "a", the
    // subdirectory.
    std::string name = rest.substr(0, rest.find('/'));
    // This drops repeats only when they are neighbours; the sort and unique below remove the rest.
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return true;
}

std::optional<std::string> MemoryHost::GetEnv(const std::string& name) {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

}  // namespace ul
