// The installer's machine on the running host: the platform host (platform_host.h) over the
// platform of the running machine, which holds every host call.
#pragma once

#include <memory>
#include <string>

#include "install/drive_map.h"
#include "install/platform_host.h"
#include "platform/posix_platform.h"

namespace install {

// The platform, made before the host that uses it and gone after it.
struct RunningMachine {
  platform::PosixPlatform machine;
};

class PosixHost : private RunningMachine, public PlatformHost {
 public:
  // The host of the drive map; nothing, and the reason in error, when a drive's directory is
  // not one.
  static std::unique_ptr<PosixHost> create(const DriveMap& map, std::string& error);

 private:
  PosixHost() : PlatformHost(machine) {}
};

}  // namespace install
