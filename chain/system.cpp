#include "chain/system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace chain {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_interrupt_signal(int) { g_interrupted = 1; }

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible is left to do when the console fails
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do { fd = ::open(path, flags, mode); } while (fd < 0 && errno == EINTR);
  return fd;
}

// Sets the action for a signal and gives back the one it replaces.
struct sigaction set_action(int signal, void (*handler)(int)) {
  struct sigaction action {
  }, previous{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a Ctrl-C cuts the key wait short
  ::sigaction(signal, &action, &previous);
  return previous;
}

}  // namespace

void HostSystem::write_error(std::string_view text) { write_all(STDERR_FILENO, text); }

void HostSystem::write_output(std::string_view text) { write_all(STDOUT_FILENO, text); }

void HostSystem::wait_for_key() {
  if (!::isatty(STDIN_FILENO)) return;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  char key;
  ssize_t n = ::read(STDIN_FILENO, &key, 1);  // a key, the end of input or Ctrl-C
  (void)n;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

std::optional<std::string> HostSystem::environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

unsigned long HostSystem::process_id() { return static_cast<unsigned long>(::getpid()); }

std::string HostSystem::own_directory() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash == 0 ? 1 : slash);
}

void HostSystem::install_interrupt_handler() { set_action(SIGINT, on_interrupt_signal); }

bool HostSystem::interrupted() { return g_interrupted != 0; }

PathKind HostSystem::path_kind(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? PathKind::missing : PathKind::other;
  return S_ISREG(st.st_mode) ? PathKind::regular : PathKind::other;
}

bool HostSystem::file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<FileIdentity> HostSystem::file_identity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                      static_cast<unsigned long long>(st.st_ino)};
}

bool HostSystem::is_executable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

int HostSystem::create_exclusive(const std::string& path) {
  int fd = open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int HostSystem::try_write_existing(const std::string& path) {
  int fd = open_retrying(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int result = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? 0 : EINVAL;
  ::close(fd);
  return result;
}

bool HostSystem::remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool HostSystem::read_file(const std::string& path, std::string& contents) {
  int fd = open_retrying(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  contents.clear();
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      contents.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

ChildResult HostSystem::run_program(const std::string& path,
                                    const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  ChildResult result;
  // From here until the child has ended, Ctrl-C belongs to the child.
  struct sigaction interrupt_action = set_action(SIGINT, SIG_IGN);
  // The status can only be collected when children are not reaped behind our back.
  struct sigaction child_action = set_action(SIGCHLD, SIG_DFL);
  if (g_interrupted) {
    result.interrupted = true;
  } else {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    int error = ::posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
      result.error = error;
    } else {
      result.started = true;
      int status = 0;
      pid_t waited;
      do { waited = ::waitpid(child, &status, 0); } while (waited < 0 && errno == EINTR);
      if (waited < 0) result.status = 1;  // the end could not be observed: never taken as success
      else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
      else result.status = WEXITSTATUS(status);
    }
  }
  ::sigaction(SIGCHLD, &child_action, nullptr);
  ::sigaction(SIGINT, &interrupt_action, nullptr);
  return result;
}

}  // namespace chain
