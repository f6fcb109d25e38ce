/*
 * Sets up drives, directories and files in the in-memory platform and reads them back, all by DOS
 * path. Setup and lookup use the same path mapping as the installer's own calls, so both treat
 * letter case and separators alike. Adding a file creates the directories above it, and adding a
 * directory creates its drive if needed. Drive A also gets an extractor program, whose runs are
 * handed to the function the test supplies.
 */
#include "install/memory_host.h"

#include <cerrno>

#include "install/dos_path.h"

namespace install {

namespace {

// The DOS path of the drive's root and the first count components.
std::string dos_of(const DosPath& path, std::size_t count) {
  // For C:\A\B a count of 1 gives C:\A and a count of 0 gives C:\, where the separator is added
  // because "C:" alone does not name the root.
  std::string dos = std::string(1, path.letter) + ":";
  for (std::size_t i = 0; i < count; ++i) dos = join_dos(dos, path.components[i]);
  return count == 0 ? dos + "\\" : dos;
}

}  // namespace

void MemoryHost::add_drive(char letter, std::optional<std::uint64_t> free) {
  std::string root = {'/', letter};
  memory.directories.insert(root);
  if (free) {
    memory.free_space[root] = *free;
  } else {
    // A drive may be added twice, so a figure left by the earlier call has to go.
    memory.free_space.erase(root);
  }
  // Mapping cannot fail here, since the root was made a directory just above.
  std::string ignored;
  map_drives(DriveMap{{{letter, root}}, ""}, ignored);
  if (letter == 'A')
    memory.programs[root + "/PKUNZIP.COM"] = [this](const auto& arguments, const auto& setup) {
      return extract(arguments, setup);
    };
}

void MemoryHost::add_directory(const std::string& path) {
  std::optional<DosPath> parsed = parse_dos_path(path);
  if (!parsed) return;
  if (!drive_exists(parsed->letter)) add_drive(parsed->letter);
  // From the top down, since each level is made inside the one before; a level that exists keeps
  // its spelling.
  for (std::size_t count = 1; count <= parsed->components.size(); ++count) {
    std::string dos = dos_of(*parsed, count);
    if (!is_directory(dos)) make_directory(dos);
  }
}

void MemoryHost::add_file(const std::string& path, std::string contents) {
  std::optional<DosPath> parsed = parse_dos_path(path);
  if (!parsed || parsed->components.empty()) return;
  add_directory(dos_of(*parsed, parsed->components.size() - 1));
  // The path is looked up only after the directories exist, so that it takes on their stored
  // spelling.
  if (std::optional<std::string> host = host_path(path)) memory.files[*host] = std::move(contents);
}

std::optional<std::string> MemoryHost::file(const std::string& path) const {
  std::optional<std::string> host = host_path(path);
  auto found = host ? memory.files.find(*host) : memory.files.end();
  if (found == memory.files.end()) return std::nullopt;
  return found->second;
}

std::map<std::string, std::string> MemoryHost::files() const {
  std::map<std::string, std::string> by_dos_path;
  // Files outside the drives are left out, and names that differ only in case share one entry.
  for (const auto& [host, contents] : memory.files)
    if (std::optional<std::string> dos = dos_path(host)) by_dos_path[upper_ascii(*dos)] = contents;
  return by_dos_path;
}

void MemoryHost::fail_writes_to(const std::string& path) {
  // The path is resolved now, so a file that will be written in another case has to be added
  // first.
  if (std::optional<std::string> host = host_path(path)) memory.unwritable.insert(*host);
}

platform::ChildResult MemoryHost::extract(const std::vector<std::string>& arguments,
                                          const platform::ChildSetup& setup) {
  if (!extractor) return platform::ChildResult{.error = ENOENT};
  // The arguments are the program name, "-d", the archive and perhaps one member, as run_extractor
  // builds them.
  const std::string& archive = arguments.at(2);
  std::optional<std::string> member;
  if (arguments.size() > 3) member = arguments[3];
  ExtractResult ended = extractor(*this, dos_path(setup.directory).value_or(setup.directory),
                                  dos_path(archive).value_or(archive), member);
  // An end by signal 2 is reported as status 130 with signal 2, from which run_extractor takes the
  // signal.
  return platform::ChildResult{.started = ended.started,
                               .error = ended.error,
                               .status = ended.signalled ? 128 + ended.status : ended.status,
                               .signal = ended.signalled ? ended.status : 0};
}

}  // namespace install
