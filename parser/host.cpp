#include "parser/host.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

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
  // A new file is a parse file being written: an ending signal removes it until it is closed.
  int CreateNew(const std::string& path, bool& taken) override {
    platform::SignalsHeld held;
    int fd = platform::posix::CreateExclusive(path);
    taken = fd < 0 && errno == EEXIST;
    if (fd >= 0) partial_[fd] = std::make_unique<platform::PartialFile>(path);
    return fd;
  }
  int CreateOrTruncate(const std::string& path) override {
    return platform::posix::CreateOrTruncate(path);
  }
  bool Write(int file, std::string_view data) override {
    return platform::posix::WriteAll(file, data) == 0;
  }
  bool Close(int file) override {
    partial_.erase(file);
    return ::close(file) == 0 || errno == EINTR;
  }
  void Remove(const std::string& path) override { ::unlink(path.c_str()); }
  std::string FileIdentity(const std::string& path) override {
    const auto id = platform::posix::IdOf(path);
    return id ? std::to_string(id->device) + ":" + std::to_string(id->inode) : std::string();
  }
  std::string CurrentDirectory() override { return platform::posix::CurrentDirectory(); }

 private:
  static constexpr long long kProgressIntervalMs = 40;
  platform::posix::Console console_{1 << 15};
  long long lastProgressMs_ = -kProgressIntervalMs;
  std::map<int, std::unique_ptr<platform::PartialFile>> partial_;  // by handle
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
