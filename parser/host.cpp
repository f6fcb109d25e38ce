#include "parser/host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <string>
#include <vector>

namespace td {

namespace {

volatile std::sig_atomic_t g_interrupt = 0;

extern "C" void OnInterruptSignal(int) { g_interrupt = 1; }

// Writes all bytes; retries after a signal unless that signal was Ctrl-C.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR && !g_interrupt) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class PosixHost final : public Host {
 public:
  ~PosixHost() override { FlushOut(); }

  void WriteOut(std::string_view text) override {
    out_.append(text);
    if (out_.size() >= kOutLimit) FlushOut();
  }
  void FlushOut() override {
    if (out_.empty()) return;
    WriteAll(STDOUT_FILENO, out_);  // nothing sensible is left to do when the console fails
    out_.clear();
  }
  void FlushProgress() override {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    if (ms - lastProgressMs_ < kProgressIntervalMs) return;
    lastProgressMs_ = ms;
    FlushOut();
  }
  void WriteErr(std::string_view text) override {
    FlushOut();
    WriteAll(STDERR_FILENO, text);
  }

  bool ReadFile(const std::string& path, std::string& data) override {
    if (path.find('\0') != std::string::npos) return false;  // names no file
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR && !g_interrupt);
    if (fd < 0) return false;
    data.clear();
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    bool ok = true;
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        data.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR || g_interrupt) {
        ok = false;  // also a directory: EISDIR
        break;
      }
    }
    ::close(fd);
    return ok;
  }

  int CreateNew(const std::string& path, bool& taken) override {
    taken = false;
    if (path.find('\0') != std::string::npos) return -1;
    int fd;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR && !g_interrupt);
    taken = fd < 0 && errno == EEXIST;
    return fd;
  }
  int CreateOrTruncate(const std::string& path) override {
    if (path.find('\0') != std::string::npos) return -1;
    int fd;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR && !g_interrupt);
    return fd;
  }
  bool Write(int file, std::string_view data) override { return WriteAll(file, data); }
  bool Close(int file) override { return ::close(file) == 0 || errno == EINTR; }
  void Remove(const std::string& path) override { ::unlink(path.c_str()); }
  std::string FileIdentity(const std::string& path) override {
    struct stat st;
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }

  std::string CurrentDirectory() override {
    std::vector<char> buf(4096);
    for (;;) {
      if (::getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
      if (errno != ERANGE) return std::string();
      buf.resize(buf.size() * 2);
    }
  }

 private:
  static constexpr std::size_t kOutLimit = 1 << 15;
  static constexpr long long kProgressIntervalMs = 40;
  std::string out_;
  long long lastProgressMs_ = -kProgressIntervalMs;
};

Host* g_host = nullptr;

}  // namespace

Host& TheHost() {
  static PosixHost real;
  return g_host != nullptr ? *g_host : real;
}

void SetHost(Host* host) { g_host = host; }

void InstallInterruptHandler() {
  struct sigaction sa {};
  sa.sa_handler = OnInterruptSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns, and the run notices
  ::sigaction(SIGINT, &sa, nullptr);
}

bool InterruptPending() { return g_interrupt != 0; }
void RequestInterrupt() { g_interrupt = 1; }
void ClearInterrupt() { g_interrupt = 0; }

}  // namespace td
