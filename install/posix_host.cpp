#include "install/posix_host.h"

namespace install {

std::unique_ptr<PosixHost> PosixHost::create(const DriveMap& map, std::string& error) {
  std::unique_ptr<PosixHost> host(new PosixHost);
  if (!host->map_drives(map, error)) return nullptr;
  return host;
}

}  // namespace install
