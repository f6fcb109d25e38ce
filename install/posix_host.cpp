#include "install/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "install/dos_path.h"

namespace install {

namespace {

// What the signal handlers need: the terminal's saved state and the temporary file being
// written, if any.
termios g_saved_terminal;
bool g_terminal_saved = false;  // g_saved_terminal holds the state the installer found
volatile std::sig_atomic_t g_terminal_raw = 0;
const char* volatile g_temporary = nullptr;

constexpr char kLeaveScreen[] = "\x1b[0m\x1b[r\r\n";

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void restore_terminal() {
  if (g_terminal_raw) {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_terminal);
    g_terminal_raw = 0;
  }
}

// Only async-signal-safe calls: put the terminal back, remove a half-written file, then end by
// the signal's default action.
extern "C" void on_ending_signal(int signal) {
  if (const char* temporary = g_temporary) ::unlink(temporary);
  if (g_terminal_raw) {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_terminal);
    ssize_t ignored = ::write(STDOUT_FILENO, kLeaveScreen, sizeof kLeaveScreen - 1);
    (void)ignored;
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void set_handler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

std::string real_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return "";
  std::string result = resolved;
  std::free(resolved);
  return result;
}

bool inside(const std::string& path, const std::string& root) {
  return path == root || (path.starts_with(root) && (root == "/" || path[root.size()] == '/'));
}

// The entry of the directory whose name is the component ignoring case; the component itself
// when there is none. Among names that differ only in case the first in byte order is taken.
std::string matching_entry(const std::string& directory, const std::string& component) {
  struct stat st;
  if (::lstat((directory + "/" + component).c_str(), &st) == 0) return component;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return component;
  std::string best;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (equal_ignoring_case(name, component) && (best.empty() || name < best)) best = name;
  }
  ::closedir(dir);
  return best.empty() ? component : best;
}

bool stat_of(const std::optional<std::string>& path, struct stat& st) {
  return path && ::stat(path->c_str(), &st) == 0;
}

}  // namespace

std::unique_ptr<PosixHost> PosixHost::create(const DriveMap& map, std::string& error) {
  std::map<char, std::string> roots;
  for (const auto& [letter, root] : map.roots) {
    std::string real = real_path(root);
    struct stat st;
    if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      error = "the directory " + root + " of drive " + std::string(1, letter) + ": does not exist";
      return nullptr;
    }
    roots.emplace(letter, real);
  }
  return std::unique_ptr<PosixHost>(new PosixHost(std::move(roots)));
}

PosixHost::~PosixHost() { end_terminal(); }

void PosixHost::begin_terminal() {
  for (int signal : kEndingSignals) set_handler(signal, on_ending_signal);
  if (!::isatty(STDIN_FILENO)) return;
  if (!g_terminal_saved && ::tcgetattr(STDIN_FILENO, &g_saved_terminal) != 0) return;
  g_terminal_saved = true;
  termios raw = g_saved_terminal;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-C stays a signal (ISIG is kept), so that it ends the installer at any prompt.
  if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0) g_terminal_raw = 1;
}

void PosixHost::end_terminal() { restore_terminal(); }

std::optional<std::string> PosixHost::host_path(const std::string& path) const {
  std::optional<DosPath> parsed = parse_dos_path(path);
  if (!parsed) return std::nullopt;
  auto root = roots_.find(parsed->letter);
  if (root == roots_.end()) return std::nullopt;
  std::string host = root->second;
  for (const std::string& component : parsed->components)
    host += (host == "/" ? "" : "/") + matching_entry(host, component);
  // Symbolic links may not lead out of the drive: the deepest part of the path that exists must
  // lie inside the root.
  std::string existing = host;
  for (;;) {
    std::string real = real_path(existing);
    if (!real.empty()) {
      if (!inside(real, root->second)) return std::nullopt;
      break;
    }
    std::size_t slash = existing.rfind('/');
    if (existing.size() <= root->second.size() || slash == std::string::npos) break;
    existing.erase(slash == 0 ? 1 : slash);
  }
  return host;
}

bool PosixHost::drive_exists(char letter) { return roots_.count(letter) > 0; }

std::optional<std::uint64_t> PosixHost::free_bytes(char letter) {
  auto root = roots_.find(letter);
  struct statvfs fs;
  if (root == roots_.end() || ::statvfs(root->second.c_str(), &fs) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(fs.f_bavail) * static_cast<std::uint64_t>(fs.f_frsize);
}

bool PosixHost::path_allowed(const std::string& path) { return host_path(path).has_value(); }

bool PosixHost::is_directory(const std::string& path) {
  struct stat st;
  return stat_of(host_path(path), st) && S_ISDIR(st.st_mode);
}

bool PosixHost::is_file(const std::string& path) {
  struct stat st;
  return stat_of(host_path(path), st) && !S_ISDIR(st.st_mode);
}

bool PosixHost::make_directory(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  return host && ::mkdir(host->c_str(), 0777) == 0;
}

std::optional<std::string> PosixHost::read_file(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  if (!host) return std::nullopt;
  int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string contents;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return contents;
}

bool PosixHost::replace_file(const std::string& path, std::string_view contents) {
  std::optional<std::string> host = host_path(path);
  if (!host) return false;
  // A symbolic link is followed: its target is what gets replaced, with the target's mode.
  std::string target = *host;
  mode_t mode = 0666;
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) target = real_path(target);
    if (target.empty() || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(target.c_str(), W_OK) != 0)
      return false;
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  std::size_t slash = target.rfind('/');
  std::string temporary = target.substr(0, slash + 1) + ".install-XXXXXX";
  // Signals are held while the name of the temporary file is handed to their handler.
  sigset_t all, previous;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  int fd = ::mkstemp(temporary.data());
  if (fd >= 0) g_temporary = temporary.c_str();
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return false;

  bool ok = true;
  std::string_view rest = contents;
  while (ok && !rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  g_temporary = nullptr;
  return ok;
}

bool PosixHost::remove_file(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  return host && ::unlink(host->c_str()) == 0;
}

bool PosixHost::rename_file(const std::string& from, const std::string& to) {
  std::optional<std::string> source = host_path(from), target = host_path(to);
  return source && target && ::rename(source->c_str(), target->c_str()) == 0;
}

bool PosixHost::same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat_of(host_path(a), sa) && stat_of(host_path(b), sb) && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

ExtractResult PosixHost::run_extractor(const std::string& directory, const std::string& archive,
                                       const std::optional<std::string>& member) {
  ExtractResult result;
  std::optional<std::string> program;
  for (const char* name : {"A:\\PKUNZIP.COM", "A:\\PKUNZIP.EXE"}) {
    struct stat st;
    program = host_path(name);
    if (stat_of(program, st) && S_ISREG(st.st_mode)) break;
    program.reset();
  }
  std::optional<std::string> where = host_path(directory);
  if (!program || !where) {
    result.error = ENOENT;
    return result;
  }
  std::vector<std::string> arguments = {"pkunzip", "-d", host_path(archive).value_or(archive)};
  if (member) arguments.push_back(*member);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char* no_environment[] = {nullptr};

  // The extractor has the terminal as the user left it, and Ctrl-C is its own while it runs.
  bool was_raw = g_terminal_raw;
  restore_terminal();
  struct sigaction ignore {
  }, saved_int{}, saved_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &saved_int);
  ::sigaction(SIGQUIT, &ignore, &saved_quit);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, where->c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int error =
      ::posix_spawn(&pid, program->c_str(), &actions, &attributes, argv.data(), no_environment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.error = error;
  } else {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.started = true;
    result.signalled = WIFSIGNALED(status);
    result.status = result.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  }

  ::sigaction(SIGINT, &saved_int, nullptr);
  ::sigaction(SIGQUIT, &saved_quit, nullptr);
  if (was_raw) begin_terminal();
  return result;
}

void PosixHost::terminal_write(std::string_view bytes) { write_all(STDOUT_FILENO, bytes); }

int PosixHost::read_byte(int timeout_ms) {
  for (;;) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&fd, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return kEndOfInput;
    if (ready == 0) return kNoByteYet;
    unsigned char byte = 0;
    ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return n == 1 ? byte : kEndOfInput;
  }
}

}  // namespace install
