// Everything td_syntax needs from the outside world: the console, files, the current
// directory and Ctrl-C, taken from the platform in use (platform::Current()).
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace td {

// While the writer thread writes clauses beside the parser (writer.h), output of the parser's
// thread first waits for the clauses put before it, so that the console shows everything in
// the order of the input, and only one thread uses the platform at a time.
namespace output_order {
// Set and cleared by the parser's thread only, while the writer thread has started (and is
// not yet joined); the writer thread, whose on_writer is set first, never reads it.
inline bool writer_running = false;
inline thread_local bool on_writer = false;
}  // namespace output_order
void SettleClauseWriter();
inline void KeepOutputOrder() {
  if (!output_order::on_writer && output_order::writer_running) SettleClauseWriter();
}

// Aligned apart from the parser's data: the writer thread keeps the time of its progress lines.
class alignas(64) Host {
 public:
  // Standard output, buffered until FlushOut (or until the error output is written).
  void WriteOut(std::string_view text) {
    KeepOutputOrder();
    P().Out(text);
  }
  void FlushOut() {
    KeepOutputOrder();
    P().Flush();
  }
  // Flushes a progress line; lines that come faster than the eye can follow are flushed
  // together with a later one.
  void FlushProgress();
  // Error output; standard output is flushed first so that the two streams keep their order.
  void WriteErr(std::string_view text) {
    KeepOutputOrder();
    P().Err(text);
  }

  // Reads a whole file; false when it cannot be opened or read.
  bool ReadFile(const std::string& path, std::string& data) {
    return P().ReadFile(path, data) == platform::IoError::kNone;
  }
  // Creates a file that does not exist yet, never through a symbolic link; an ending signal
  // removes it until it is closed. Returns a handle >= 0, or -1 with taken telling whether the
  // name already exists.
  int CreateNew(const std::string& path, bool& taken) {
    return P().OpenFile(path, platform::OpenMode::kCreateNew, taken);
  }
  // Creates a file, or empties an existing one. Returns a handle >= 0, or -1.
  int CreateOrTruncate(const std::string& path) {
    bool exists = false;
    return P().OpenFile(path, platform::OpenMode::kTruncate, exists);
  }
  // Writes all of data; false on any error.
  bool Write(int file, std::string_view data) {
    return P().WriteOpenFile(file, data) == platform::IoError::kNone;
  }
  // Closes the file; false when the close reports an error (data may be lost).
  bool Close(int file) { return P().CloseFile(file) == platform::IoError::kNone; }
  void Remove(const std::string& path) { P().RemoveFile(path); }
  // True when something exists at the path (links followed).
  bool Exists(const std::string& path) {
    platform::FileInfo info;
    return P().Stat(path, info);
  }
  // True when both paths name one existing file (links followed).
  bool SameFile(const std::string& a, const std::string& b) { return P().SameFile(a, b); }
  // The absolute current directory; empty when it cannot be determined (the platform then
  // gives ".").
  std::string CurrentDirectory() {
    std::string dir = P().CurrentDirectory();
    return dir == "." ? std::string() : dir;
  }

 private:
  static platform::Platform& P() { return platform::Current(); }
  long long lastProgressMs_ = -kProgressIntervalMs;
  static constexpr long long kProgressIntervalMs = 40;
};

// The host of the run.
Host& TheHost();

// Ctrl-C: the handler only records the request; the run polls it and ends in an orderly way.
void InstallInterruptHandler();
bool InterruptPending();

}  // namespace td
