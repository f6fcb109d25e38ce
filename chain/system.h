// Everything chainrun needs from the outside world: the console, the key wait, the
// environment, files, starting children and Ctrl-C. The chain reaches the world only through
// this class, so tests can put a system of their own in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace chain {

// What lies at a path, without following a final symbolic link.
enum class PathKind { missing, regular, other };

// What tells one file apart from every other: two paths name the same file when both give the
// same identity.
struct FileIdentity {
  unsigned long long device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The end of a child program.
using ChildResult = platform::ChildResult;

class System {
 public:
  virtual ~System() = default;

  // Console. Both streams are written at once, unbuffered, so that they keep their order
  // with the output of the children.
  virtual void write_error(std::string_view text) = 0;
  virtual void write_output(std::string_view text) = 0;
  // Waits for one key, read from the terminal without echo. When standard input is not a
  // terminal, is at its end or the wait is cut by Ctrl-C, that counts as the key.
  virtual void wait_for_key() = 0;

  // An environment variable; nothing when it is not set.
  virtual std::optional<std::string> environment(const std::string& name) = 0;
  virtual unsigned long process_id() = 0;
  // The directory of the running program, without a final "/"; empty when unknown.
  virtual std::string own_directory() = 0;

  // Ctrl-C: the handler only records it; the chain acts on it between its steps. SIGTERM,
  // SIGHUP and a closed output pipe are recorded too (and passed on to a running child).
  virtual void install_interrupt_handler() = 0;
  virtual bool interrupted() = 0;
  // The ending signal that came, or 0: the chain then removes its files and ends with
  // 128 + its number.
  virtual int ending_signal() { return 0; }

  virtual PathKind path_kind(const std::string& path) = 0;
  // True when something exists under the name (links followed).
  virtual bool file_exists(const std::string& path) = 0;
  // The identity of the file under the name (links followed); nothing when none exists.
  virtual std::optional<FileIdentity> file_identity(const std::string& path) = 0;
  // True for a regular file that may be executed (links followed).
  virtual bool is_executable(const std::string& path) = 0;
  // Creates an empty file that must not exist yet, never through a symbolic link.
  // Returns 0, or the errno of the failure (EEXIST when the name is taken).
  virtual int create_exclusive(const std::string& path) = 0;
  // Opens an existing regular file for writing without truncating it and without following
  // a symbolic link, then closes it. Returns 0 or the errno of the failure.
  virtual int try_write_existing(const std::string& path) = 0;
  // Deletes a file; false when it could not be deleted.
  virtual bool remove_file(const std::string& path) = 0;
  // Reads a whole file; false when it cannot be opened or read.
  virtual bool read_file(const std::string& path, std::string& contents) = 0;

  // Starts the program file at path with the argument vector (the first element is the
  // name the child sees) and waits for its end. While the child runs, Ctrl-C is the child's:
  // chainrun ignores it and the child starts with the default action for it.
  virtual ChildResult run_program(const std::string& path,
                                  const std::vector<std::string>& arguments) = 0;
};

// The system of the running process.
class HostSystem : public System {
 public:
  void write_error(std::string_view text) override;
  void write_output(std::string_view text) override;
  void wait_for_key() override;
  std::optional<std::string> environment(const std::string& name) override;
  unsigned long process_id() override;
  std::string own_directory() override;
  void install_interrupt_handler() override;
  bool interrupted() override;
  int ending_signal() override;
  PathKind path_kind(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  std::optional<FileIdentity> file_identity(const std::string& path) override;
  bool is_executable(const std::string& path) override;
  int create_exclusive(const std::string& path) override;
  int try_write_existing(const std::string& path) override;
  bool remove_file(const std::string& path) override;
  bool read_file(const std::string& path, std::string& contents) override;
  ChildResult run_program(const std::string& path,
                          const std::vector<std::string>& arguments) override;
};

}  // namespace chain
