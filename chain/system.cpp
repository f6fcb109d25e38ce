/*
 * Carries out the chain's requests on the running process, mostly by handing them to the platform
 * layer and turning the answers into the chain's own types. The object holds no state: what
 * interrupted and ending_signal report is recorded by the platform's signal handlers, so
 * install_interrupt_handler has to come first.
 */
#include "chain/system.h"

#include <unistd.h>

#include "platform/posix.h"
#include "platform/signals.h"

namespace chain {

namespace posix = platform::posix;

void HostSystem::write_error(std::string_view text) { posix::WriteAll(STDERR_FILENO, text); }

void HostSystem::write_output(std::string_view text) { posix::WriteAll(STDOUT_FILENO, text); }

void HostSystem::wait_for_key() { posix::WaitForKey(); }

std::optional<std::string> HostSystem::environment(const std::string& name) {
  return posix::GetEnv(name);
}

unsigned long HostSystem::process_id() { return static_cast<unsigned long>(::getpid()); }

std::string HostSystem::own_directory() { return posix::ProgramDirectory(); }

void HostSystem::install_interrupt_handler() {
  platform::InstallInterruptHandler();
  platform::InstallEndingFlags();
}

bool HostSystem::interrupted() { return platform::InterruptPending(); }

int HostSystem::ending_signal() { return platform::EndingSignal(); }

PathKind HostSystem::path_kind(const std::string& path) {
  switch (posix::KindOf(path)) {
    case posix::PathKind::kMissing: return PathKind::missing;
    case posix::PathKind::kRegular: return PathKind::regular;
    // Leaves the switch for the shared return, which also catches a kind added to the platform's
    // enum later.
    case posix::PathKind::kOther: break;
  }
  return PathKind::other;
}

bool HostSystem::file_exists(const std::string& path) { return posix::Exists(path); }

std::optional<FileIdentity> HostSystem::file_identity(const std::string& path) {
  const auto id = posix::IdOf(path);
  if (!id) return std::nullopt;
  // Both numbers are needed, as inode numbers repeat across file systems.
  return FileIdentity{id->device, id->inode};
}

bool HostSystem::is_executable(const std::string& path) { return posix::IsExecutable(path); }

int HostSystem::create_exclusive(const std::string& path) {
  int fd = posix::CreateExclusive(path);
  // errno is taken before any other call can overwrite it.
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int HostSystem::try_write_existing(const std::string& path) {
  return posix::TryWriteExisting(path);
}

// Unlinking a symbolic link removes the link and leaves its target; a missing file gives false.
bool HostSystem::remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool HostSystem::read_file(const std::string& path, std::string& contents) {
  // The cause of a failure is dropped here, so a caller can't tell a missing file from an
  // unreadable one.
  return posix::ReadAll(path, contents) == 0;
}

ChildResult HostSystem::run_program(const std::string& path,
                                    const std::vector<std::string>& arguments) {
  return posix::RunProgram(path, arguments);
}

}  // namespace chain
