// install: puts the product on the drives of INSTALL_DRIVES from the disk in drive A.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "install/drive_map.h"
#include "install/installer.h"
#include "install/posix_host.h"
#include "platform/signals.h"

int main() {
  const char* drives = std::getenv("INSTALL_DRIVES");
  if (drives == nullptr || *drives == '\0') {
    std::fputs(
        "install: INSTALL_DRIVES is not set; it maps the DOS drives to directories, as in\n"
        "INSTALL_DRIVES=\"A=/media/floppy;C=/home/me/dos-c\"\n",
        stderr);
    return 255;
  }
  install::DriveMap map = install::parse_drive_map(drives);
  std::string error = map.error;
  platform::PosixPlatform machine;  // outlives the host
  std::unique_ptr<install::PosixHost> host;
  if (error.empty()) host = install::PosixHost::create(machine, map, error);
  if (!host) {
    std::fprintf(stderr, "install: INSTALL_DRIVES is not a drive map: %s\n", error.c_str());
    return 255;
  }
  // Ctrl-C and the other ending signals put the terminal back, remove a file being replaced
  // and end the installer by the signal.
  platform::InstallEndingHandlers(true, platform::EndBy::kSignal);
  host->begin_terminal();
  int status = 1;
  try {
    status = install::Installer(*host).run();
  } catch (const std::exception& failure) {
    host->end_terminal();
    std::fprintf(stderr, "\ninstall: %s\n", failure.what());
  }
  host->end_terminal();
  return status;
}
