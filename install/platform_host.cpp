/*
 * Carries out the installer's DOS file, terminal and program calls on the platform, with a host
 * directory standing for each drive letter. The drives have to be mapped first. File calls then
 * turn their DOS path into a host path, and fail when the path is malformed, its drive is not
 * mapped or a link leads out of the drive. Raw terminal input is switched on and off here too, and
 * is suspended while the extractor runs.
 */
#include "install/platform_host.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "install/dos_path.h"

namespace install {

namespace {

// Written when an ending signal puts the terminal back: default colours, the whole screen
// scrolling again, and a fresh line.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[r\r\n";

// The character after the root must be a separator, so that /srv/cd does not count as inside
// /srv/c. The root "/" already ends in one and holds every absolute path.
bool inside(const std::string& path, const std::string& root) {
  return path == root || (path.starts_with(root) && (root == "/" || path[root.size()] == '/'));
}

}  // namespace

// Puts the terminal back on every way out, so the platform has to outlive the host.
PlatformHost::~PlatformHost() { end_terminal(); }

bool PlatformHost::map_drives(const DriveMap& map, std::string& error) {
  for (const auto& [letter, root] : map.roots) {
    // The resolved path is stored because host_path compares it with other resolved paths; a root
    // that is itself a link would otherwise match none of them. On failure the drives mapped
    // before this one stay mapped.
    std::optional<std::string> real = platform_.RealPath(root);
    platform::FileInfo info;
    if (!real || !platform_.Stat(*real, info) || !info.is_directory) {
      error = "the directory " + root + " of drive " + std::string(1, letter) + ": does not exist";
      return false;
    }
    roots_[letter] = *real;
  }
  return true;
}

void PlatformHost::begin_terminal() { platform_.BeginRawInput(kLeaveScreen); }

void PlatformHost::end_terminal() { platform_.EndRawInput(); }

std::optional<std::string> PlatformHost::host_path(const std::string& path) const {
  std::optional<DosPath> parsed = parse_dos_path(path);
  if (!parsed) return std::nullopt;
  auto root = roots_.find(parsed->letter);
  if (root == roots_.end()) return std::nullopt;
  std::string host = root->second;
  // Left to right, since each name is looked up in the directory found so far. A name that is not
  // there keeps the spelling asked for, which a new file or directory then gets.
  for (const std::string& component : parsed->components)
    host = platform::JoinPath(
        host, platform::FindEntryIgnoringCase(platform_, host, component).value_or(component));
  // Symbolic links may not lead out of the drive: the deepest part of the path that exists must
  // lie inside the root.
  std::string existing = host;
  // For /srv/c/NEW/X with no NEW yet, the whole path and then /srv/c/NEW fail to resolve; /srv/c
  // does, and is inside. The path is accepted although its end does not exist, as creating a file
  // requires.
  for (;;) {
    if (std::optional<std::string> real = platform_.RealPath(existing)) {
      if (!inside(*real, root->second)) return std::nullopt;
      break;
    }
    std::size_t slash = existing.rfind('/');
    // Goes no higher than the root.
    if (existing.size() <= root->second.size() || slash == std::string::npos) break;
    // Keeps the "/" itself when it is the only separator left, as an empty path would name
    // nothing.
    existing.erase(slash == 0 ? 1 : slash);
  }
  return host;
}

std::optional<std::string> PlatformHost::dos_path(const std::string& host) const {
  // Expects a resolved path, as the roots are. If one root lies within another, the first match in
  // the table decides the letter.
  for (const auto& [letter, root] : roots_) {
    if (!inside(host, root)) continue;
    std::string path = std::string(1, letter) + ":\\";
    // For the root itself the start would be one past the end of the string, where substr throws;
    // the smaller value gives an empty rest and so "C:\".
    std::string rest = host.substr(std::min(host.size(), root == "/" ? 1 : root.size() + 1));
    for (char c : rest) path += c == '/' ? '\\' : c;
    return path;
  }
  return std::nullopt;
}

bool PlatformHost::drive_exists(char letter) { return roots_.count(letter) > 0; }

std::optional<std::uint64_t> PlatformHost::free_bytes(char letter) {
  auto root = roots_.find(letter);
  if (root == roots_.end()) return std::nullopt;
  // Both an unmapped drive and unreadable free space give no value, so the caller cannot tell them
  // apart.
  return platform_.FreeSpace(root->second);
}

bool PlatformHost::path_allowed(const std::string& path) { return host_path(path).has_value(); }

bool PlatformHost::is_directory(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  platform::FileInfo info;
  return host && platform_.Stat(*host, info) && info.is_directory;
}

// True for anything that exists and is not a directory; read_file and replace_file ask for a
// regular file.
bool PlatformHost::is_file(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  platform::FileInfo info;
  return host && platform_.Stat(*host, info) && !info.is_directory;
}

bool PlatformHost::make_directory(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  return host && platform_.MakeDirectory(*host) == platform::IoError::kNone;
}

std::optional<std::string> PlatformHost::read_file(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  platform::FileInfo info;
  std::string contents;
  // The type is checked before the read, since reading a pipe or a device could wait without end.
  if (!host || !platform_.Stat(*host, info) || !info.is_regular ||
      platform_.ReadFile(*host, contents) != platform::IoError::kNone)
    return std::nullopt;
  return contents;
}

bool PlatformHost::replace_file(const std::string& path, std::string_view contents) {
  std::optional<std::string> host = host_path(path);
  if (!host) return false;
  // Only a regular file is replaced; a name that is there but leads nowhere (a link whose
  // target is missing) is refused too.
  platform::FileInfo info;
  if (platform_.Stat(*host, info)) {
    if (!info.is_regular) return false;
  } else {
    // Stat fails both for a name that is free and for a link to nothing; only the listing of the
    // directory tells them apart. If the listing fails, the write below decides.
    std::vector<std::string> names;
    std::string name = host->substr(host->rfind('/') + 1);
    if (platform_.ListDirectory(platform::DirectoryOf(*host), names) &&
        std::find(names.begin(), names.end(), name) != names.end())
      return false;
  }
  return platform_.WriteFile(*host, contents, platform::WriteMode::kReplace) ==
         platform::IoError::kNone;
}

bool PlatformHost::remove_file(const std::string& path) {
  std::optional<std::string> host = host_path(path);
  return host && platform_.RemoveFile(*host) == platform::IoError::kNone;
}

bool PlatformHost::rename_file(const std::string& from, const std::string& to) {
  // The target is also looked up without regard to case, so an existing file of that name in other
  // case is the one replaced, and a rename that changes only the case leaves the name as it was.
  std::optional<std::string> source = host_path(from), target = host_path(to);
  return source && target && platform_.RenameFile(*source, *target) == platform::IoError::kNone;
}

bool PlatformHost::same_file(const std::string& a, const std::string& b) {
  std::optional<std::string> first = host_path(a), second = host_path(b);
  return first && second && platform_.SameFile(*first, *second);
}

ExtractResult PlatformHost::run_extractor(const std::string& directory, const std::string& archive,
                                          const std::optional<std::string>& member) {
  ExtractResult result;
  std::optional<std::string> program;
  // The .COM file is preferred to the .EXE, the order in which DOS looks for a command.
  for (const char* name : {"A:\\PKUNZIP.COM", "A:\\PKUNZIP.EXE"}) {
    platform::FileInfo info;
    program = host_path(name);
    if (program && platform_.Stat(*program, info) && info.is_regular) break;
    // Without this a path that maps but holds no regular file would still count as found after the
    // last try.
    program.reset();
  }
  std::optional<std::string> where = host_path(directory);
  // Reported as a program that could not be started, with the terminal left untouched.
  if (!program || !where) {
    result.error = ENOENT;
    return result;
  }
  // An archive path that does not map is passed on as it is, so that the extractor itself reports
  // it.
  std::vector<std::string> arguments = {"pkunzip", "-d", host_path(archive).value_or(archive)};
  if (member) arguments.push_back(*member);

  // The extractor has the terminal as the user left it, and Ctrl-C and Ctrl-\ are its own while
  // it runs.
  bool was_raw = platform_.RawInputOn();
  platform_.EndRawInput();
  platform::ChildResult ended = platform_.RunProgram(
      *program, arguments, {.directory = *where, .empty_environment = true, .quit_too = true});
  // Raw input comes back only if it was on before, so a run outside the installer's screens leaves
  // the terminal alone.
  if (was_raw) begin_terminal();

  result.started = ended.started;
  result.error = ended.error;
  // The status has two meanings: the signal number when a signal ended the program, otherwise its
  // exit status.
  result.signalled = ended.signal != 0;
  result.status = result.signalled ? ended.signal : ended.status;
  return result;
}

void PlatformHost::terminal_write(std::string_view bytes) {
  platform_.Out(bytes);
  // Flushed at once, so that the screen is complete before the installer waits for a key.
  platform_.Flush();
}

int PlatformHost::read_byte(int timeout_ms) { return platform_.ReadByte(timeout_ms); }

}  // namespace install
