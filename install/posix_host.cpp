/*
 * Builds the host and hands it out only once each drive of the map has a usable directory.
 */
#include "install/posix_host.h"

namespace install {

std::unique_ptr<PosixHost> PosixHost::create(platform::PosixPlatform& machine, const DriveMap& map,
                                             std::string& error) {
  std::unique_ptr<PosixHost> host(new PosixHost(machine));
  if (!host->map_drives(map, error)) return nullptr;
  return host;
}

}  // namespace install
