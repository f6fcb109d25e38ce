// Everything td_syntax needs from the outside world: the console, files, the current
// directory and Ctrl-C. The run reaches it only through TheHost(), so tests can put a host of
// their own in its place.
#pragma once

#include <string>
#include <string_view>

namespace td {

class Host {
 public:
  virtual ~Host() = default;

  // Standard output, buffered until FlushOut (or until the error output is written).
  virtual void WriteOut(std::string_view text) = 0;
  virtual void FlushOut() = 0;
  // Flushes a progress line; lines that come faster than the eye can follow are flushed
  // together with a later one.
  virtual void FlushProgress() = 0;
  // Error output; standard output is flushed first so that the two streams keep their order.
  virtual void WriteErr(std::string_view text) = 0;

  // Reads a whole file; false when it cannot be opened or read.
  virtual bool ReadFile(const std::string& path, std::string& data) = 0;
  // Creates a file that does not exist yet, never through a symbolic link. Returns a handle
  // >= 0, or -1 with taken telling whether the name already exists.
  virtual int CreateNew(const std::string& path, bool& taken) = 0;
  // Creates a file, or empties an existing one. Returns a handle >= 0, or -1.
  virtual int CreateOrTruncate(const std::string& path) = 0;
  // Writes all of data; false on any error.
  virtual bool Write(int file, std::string_view data) = 0;
  // Closes the file; false when the close reports an error (data may be lost).
  virtual bool Close(int file) = 0;
  virtual void Remove(const std::string& path) = 0;
  // What tells the file at the path apart from every other (links followed): two paths name
  // the same file when both give the same text. Empty when nothing exists there.
  virtual std::string FileIdentity(const std::string& path) = 0;
  // The absolute current directory; empty when it cannot be determined.
  virtual std::string CurrentDirectory() = 0;
};

// The host of the run; the process's real one unless a test installed another.
Host& TheHost();
// Installs a host (nullptr: the real one again).
void SetHost(Host* host);

// Ctrl-C: the handler only records the request; the run polls it and ends in an orderly way.
void InstallInterruptHandler();
bool InterruptPending();
void RequestInterrupt();
void ClearInterrupt();

}  // namespace td
