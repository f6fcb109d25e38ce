#include "platform/posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/signals.h"

namespace platform::posix {

namespace {

// A call cut short by a signal is tried again, unless it was Ctrl-C.
bool Retry() { return errno == EINTR && !InterruptPending(); }

// Sets the action for a signal and gives back the one it replaces.
struct sigaction SetAction(int signal, void (*handler)(int)) {
  struct sigaction action {
  }, previous{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ::sigaction(signal, &action, &previous);
  return previous;
}

}  // namespace

IoError ErrorOf(int error, const std::string& path) {
  switch (error) {
    case 0: return IoError::kNone;
    case ENOENT: {
      // A missing file whose directory is missing too is "path not found".
      struct stat st;
      std::string dir = DirectoryOf(path);
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return IoError::kPathNotFound;
      return IoError::kFileNotFound;
    }
    case ENOTDIR: return IoError::kPathNotFound;
    case EMFILE:
    case ENFILE: return IoError::kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return IoError::kDiskFull;
    case EBADF: return IoError::kInvalidHandle;
    default: return IoError::kAccessDenied;
  }
}

int Open(const std::string& path, int flags, mode_t mode) {
  if (path.find('\0') != std::string::npos) {  // names no file
    errno = ENOENT;
    return -1;
  }
  int fd;
  do { fd = ::open(path.c_str(), flags | O_CLOEXEC, mode); } while (fd < 0 && Retry());
  return fd;
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (Retry()) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int ReadRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
              std::string& out) {
  out.clear();
  int fd = Open(path, O_RDONLY);
  if (fd < 0) return errno;
  struct stat st;
  int error = 0;
  bool known = ::fstat(fd, &st) == 0;
  if (known && S_ISDIR(st.st_mode)) error = EISDIR;
  // A regular file is read straight into out at the size it has; whatever else there is (a file
  // that grew, one whose size the system does not tell) comes in pieces behind it.
  std::uint64_t expect = 0;
  if (error == 0 && known && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) > offset) {
    expect = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size) - offset, length);
  }
  out.resize(static_cast<std::size_t>(expect));
  std::size_t got = 0;
  while (error == 0 && got < out.size()) {
    ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (!Retry()) error = errno;
      continue;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  char buf[1 << 16];
  while (error == 0 && got == expect && out.size() < length) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(length - out.size(), sizeof buf));
    ssize_t n = ::pread(fd, buf, want, static_cast<off_t>(offset + out.size()));
    if (n < 0) {
      if (!Retry()) error = errno;
      continue;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return error;
}

int ReadAll(const std::string& path, std::string& out) {
  out.clear();
  int fd = Open(path, O_RDONLY);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  int error = 0;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (!Retry()) {
      error = errno;  // also a directory: EISDIR
      break;
    }
  }
  ::close(fd);
  return error;
}

int CreateExclusive(const std::string& path) {
  return Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

int CreateOrTruncate(const std::string& path) {
  return Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

namespace {

// The file that a name leads to through symbolic links: the name itself when it is no link, the
// final target (which may not exist yet) when it is. Gives 0 or errno (ELOOP for a cycle).
int FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::string link(static_cast<std::size_t>(st.st_size) + 1, '\0');
    for (;;) {
      ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    target = link.starts_with('/') ? link : JoinPath(DirectoryOf(target), link);
  }
  return ELOOP;
}

}  // namespace

int ReplaceFile(const std::string& name, std::string_view data) {
  // A link is followed: its target is replaced, and the link stays.
  std::string path;
  if (int error = FollowLinks(name, path); error != 0) return error;
  // A file that its user may not write stays as it is; the new one keeps the old one's mode.
  // A file without any write permission counts as read-only for root too.
  struct stat old;
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && ::access(path.c_str(), W_OK) != 0) return errno;
  if (exists && (old.st_mode & 0222) == 0) return EACCES;
  std::string tmp = path + ".tmpXXXXXX";
  PartialFile partial;  // an ending signal removes the temporary
  int fd;
  {
    SignalsHeld held;
    fd = ::mkstemp(tmp.data());
    if (fd < 0) return errno;
    partial.Set(tmp);
  }
  if (exists) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  int error = WriteAll(fd, data);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(tmp.c_str());
  return error;
}

namespace {
int WriteThrough(int fd, std::string_view data) {
  if (fd < 0) return errno;
  int error = WriteAll(fd, data);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}
}  // namespace

int AppendFile(const std::string& path, std::string_view data) {
  return WriteThrough(Open(path, O_WRONLY | O_CREAT | O_APPEND, 0666), data);
}

int WriteNewFile(const std::string& path, std::string_view data) {
  PartialFile partial;  // an ending signal removes the file until it is complete
  int fd;
  {
    SignalsHeld held;
    fd = CreateExclusive(path);
    if (fd < 0) return errno;
    partial.Set(path);
  }
  int error = WriteThrough(fd, data);
  if (error != 0) ::unlink(path.c_str());
  return error;
}

PathKind KindOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kOther;
  return S_ISREG(st.st_mode) ? PathKind::kRegular : PathKind::kOther;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int TryWriteExisting(const std::string& path) {
  int fd = Open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st;
  int result = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? 0 : EINVAL;
  ::close(fd);
  return result;
}

bool Stat(const std::string& path, FileInfo& info) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  info.is_directory = S_ISDIR(st.st_mode);
  info.is_regular = S_ISREG(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.mtime = st.st_mtime;
  info.mode = st.st_mode;
  return true;
}

bool ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

int MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

int Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::optional<FileId> IdOf(const std::string& path) {
  struct stat st;
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileId> ia = IdOf(a), ib = IdOf(b);
  return ia && ib && ia->device == ib->device && ia->inode == ib->inode;
}

std::optional<std::string> RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

std::optional<std::uint64_t> FreeSpace(const std::string& dir) {
  struct statvfs fs;
  if (::statvfs(dir.c_str(), &fs) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

std::string CurrentDirectory() {
  std::string buf(4096, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

std::string ProgramDirectory() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  if (path.find('/') == std::string::npos) return {};
  return DirectoryOf(path);
}

std::optional<std::string> GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

ChildResult RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                       const ChildSetup& setup) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  ChildResult result;
  // From here until the child has ended, Ctrl-C belongs to the child.
  struct sigaction interrupt_action = SetAction(SIGINT, SIG_IGN);
  struct sigaction quit_action {};
  if (setup.quit_too) quit_action = SetAction(SIGQUIT, SIG_IGN);
  // The status can only be collected when children are not reaped behind our back.
  struct sigaction child_action = SetAction(SIGCHLD, SIG_DFL);
  if (InterruptPending() || EndingSignal() != 0) {
    result.interrupted = true;
  } else {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
    if (setup.quit_too) sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!setup.directory.empty())
      posix_spawn_file_actions_addchdir_np(&actions, setup.directory.c_str());
    char* no_environment[] = {nullptr};
    pid_t child = 0;
    int error = ::posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(),
                              setup.empty_environment ? no_environment : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
      result.error = error;
    } else {
      result.started = true;
      int status = 0;
      pid_t waited;
      // An ending signal that comes to this program alone is passed on to the child, whose
      // end is awaited, so that the caller can then remove what is left.
      ForwardEndingSignalsTo(child);
      if (int ending = EndingSignal(); ending != 0) ::kill(child, ending);
      do { waited = ::waitpid(child, &status, 0); } while (waited < 0 && errno == EINTR);
      ForwardEndingSignalsTo(0);
      if (waited < 0) {
        result.status = 1;  // the end could not be observed: never taken as success
      } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.status = 128 + result.signal;
      } else {
        result.status = WEXITSTATUS(status);
      }
    }
  }
  ::sigaction(SIGCHLD, &child_action, nullptr);
  if (setup.quit_too) ::sigaction(SIGQUIT, &quit_action, nullptr);
  ::sigaction(SIGINT, &interrupt_action, nullptr);
  return result;
}

void Console::Out(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= limit_) Flush();
}

void Console::Err(std::string_view text) {
  Flush();
  WriteAll(STDERR_FILENO, text);  // nothing sensible is left to do when the console fails
}

void Console::Flush() {
  if (buffer_.empty()) return;
  WriteAll(STDOUT_FILENO, buffer_);
  buffer_.clear();
}

}  // namespace platform::posix
