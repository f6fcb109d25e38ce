// A machine held in memory, for tests: the platform host (platform_host.h) over the platform's
// in-memory stand-in, with each drive a directory there ("/C" for C:), keys typed in advance, a
// terminal that keeps what it was sent, and an extractor given by the test.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "install/platform_host.h"
#include "platform/memory_platform.h"

namespace install {

// The platform, made before the host that uses it and gone after it.
struct MemoryMachine {
  platform::MemoryPlatform memory;
};

class MemoryHost : private MemoryMachine, public PlatformHost {
 public:
  MemoryHost() : PlatformHost(memory) {}

  // Adds a drive, with its root directory and the free bytes it reports (none: unreadable).
  void add_drive(char letter, std::optional<std::uint64_t> free = 100000000);
  // Adds a file, and the directories above it.
  void add_file(const std::string& path, std::string contents);
  void add_directory(const std::string& path);
  // What a file holds; nothing when there is no such file.
  std::optional<std::string> file(const std::string& path) const;
  // Every file, by its path in upper case.
  std::map<std::string, std::string> files() const;
  // Writes to the file fail.
  void fail_writes_to(const std::string& path);
  // Bytes typed; after them the input ends.
  void type(std::string_view bytes) { memory.input.append(bytes); }

  // The extractor, called with the DOS paths of the directory it runs in and of the archive;
  // none: the program cannot be started. It is the program PKUNZIP.COM of drive A.
  std::function<ExtractResult(MemoryHost&, const std::string& directory, const std::string& archive,
                              const std::optional<std::string>& member)>
      extractor;
  // Called before each byte is read, so that a test can look at the screen then.
  std::function<void()>& before_read = memory.before_read;
  std::string& terminal = memory.out;  // every byte sent to the terminal

 private:
  platform::ChildResult extract(const std::vector<std::string>& arguments,
                                const platform::ChildSetup& setup);
};

}  // namespace install
