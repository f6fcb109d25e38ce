#include "parser/host.h"

#include <time.h>
#include <unistd.h>

#include "platform/posix.h"
#include "platform/signals.h"

namespace td {

namespace {

class PosixHost final : public Host {
 public:
  void WriteOut(std::string_view text) override { console_.Out(text); }
  void FlushOut() override { console_.Flush(); }
  void FlushProgress() override {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    if (ms - lastProgressMs_ < kProgressIntervalMs) return;
    lastProgressMs_ = ms;
    FlushOut();
  }
  void WriteErr(std::string_view text) override { console_.Err(text); }

  bool ReadFile(const std::string& path, std::string& data) override {
    return platform::posix::ReadAll(path, data) == 0;
  }
  int CreateNew(const std::string& path, bool& taken) override {
    int fd = platform::posix::CreateExclusive(path);
    taken = fd < 0 && errno == EEXIST;
    return fd;
  }
  int CreateOrTruncate(const std::string& path) override {
    return platform::posix::CreateOrTruncate(path);
  }
  bool Write(int file, std::string_view data) override {
    return platform::posix::WriteAll(file, data) == 0;
  }
  bool Close(int file) override { return ::close(file) == 0 || errno == EINTR; }
  void Remove(const std::string& path) override { ::unlink(path.c_str()); }
  std::string CurrentDirectory() override { return platform::posix::CurrentDirectory(); }

 private:
  static constexpr long long kProgressIntervalMs = 40;
  platform::posix::Console console_{1 << 15};
  long long lastProgressMs_ = -kProgressIntervalMs;
};

Host* g_host = nullptr;

}  // namespace

Host& TheHost() {
  static PosixHost real;
  return g_host != nullptr ? *g_host : real;
}

void SetHost(Host* host) { g_host = host; }

void InstallInterruptHandler() { platform::InstallInterruptHandler(); }
bool InterruptPending() { return platform::InterruptPending(); }
void RequestInterrupt() { platform::RequestInterrupt(); }
void ClearInterrupt() { platform::ClearInterrupt(); }

}  // namespace td
