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

// The host in use: the one that the running program was handed (RunProgram) or that a test's
// scoped guard installed, else the running machine's.
inline Host& CurrentHost() { return platform::Current(); }

}  // namespace ul
