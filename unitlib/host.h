// The outside world of the compiled-rule programs: the platform's one interface (disk,
// environment, console), under the names the core has always used. Tests put a MemoryHost
// (host_memory.h) in its place.
#pragma once

#include "platform/platform.h"
#include "platform/posix_platform.h"

namespace ul {

using platform::FileInfo;
using platform::IoError;
using platform::WriteMode;
using Host = platform::Platform;
// The host of the running machine.
using RealHost = platform::PosixPlatform;

// The host in use; the real one unless a test installed another.
inline Host& CurrentHost() { return platform::Current(); }
// Installs a host (nullptr restores the real one). The caller keeps ownership.
inline void SetHost(Host* host) { platform::Install(host); }

}  // namespace ul
