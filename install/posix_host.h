// The installer's machine on the running host: the platform host (platform_host.h) over the
// platform of the running machine that main hands it, which holds every host call.
#pragma once

#include <memory>
#include <string>

#include "install/drive_map.h"
#include "install/platform_host.h"
#include "platform/posix_platform.h"

namespace install {

class PosixHost : public PlatformHost {
 public:
  // The host of the drive map on the machine, which outlives it; nothing, and the reason in
  // error, when a drive's directory is not one.
  static std::unique_ptr<PosixHost> create(platform::PosixPlatform& machine, const DriveMap& map,
                                           std::string& error);

 private:
  explicit PosixHost(platform::PosixPlatform& machine) : PlatformHost(machine) {}
};

}  // namespace install
