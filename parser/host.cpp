/*
 * Limits progress flushes to one per 40 ms of monotonic time, holds the process's single Host and
 * forwards the Ctrl-C calls to the platform.
 */
#include "parser/host.h"

#include <time.h>

#include "platform/signals.h"

namespace td {

void Host::FlushProgress() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  // lastProgressMs_ starts at -40, so the first call flushes whatever the clock shows.
  if (ms - lastProgressMs_ < kProgressIntervalMs) return;
  lastProgressMs_ = ms;
  FlushOut();
}

Host& TheHost() {
  static Host host;
  return host;
}

void InstallInterruptHandler() { platform::InstallInterruptHandler(); }
bool InterruptPending() { return platform::InterruptPending(); }

}  // namespace td
