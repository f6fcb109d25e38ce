// The host held in memory, for tests: the platform's in-memory stand-in.
#pragma once

#include "platform/memory_platform.h"
#include "unitlib/host.h"

namespace ul {

using MemoryHost = platform::MemoryPlatform;
// Installs a host for the lifetime of this object.
using ScopedHost = platform::ScopedPlatform;

}  // namespace ul
