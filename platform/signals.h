// Signals. Ctrl-C (SIGINT) sets a flag that the main flow acts on, so that a run can end in an
// orderly way. The ending signals (SIGTERM, SIGHUP, a closed pipe on standard output, and Ctrl-C
// where a program asks for it) remove the files registered as being written and end the
// process at once with 128 + the signal's number: the handler does only async-signal-safe work.
#pragma once

#include <signal.h>

#include <string>

namespace platform {

// Ctrl-C: the handler only records the request; no restart, so a blocked call returns.
void InstallInterruptHandler();
bool InterruptPending();
void RequestInterrupt();
void ClearInterrupt();

// How an ending signal ends the process: with the status 128 + its number, or by the signal
// itself (its default action), so that the parent sees which signal it was.
enum class EndBy { kStatus, kSignal };

// SIGTERM, SIGHUP and SIGPIPE, and SIGINT too when with_interrupt is set, remove the registered
// files and end the process as end_by says.
void InstallEndingHandlers(bool with_interrupt, EndBy end_by = EndBy::kStatus);

// Work that an ending signal does first, before the registered files go (nullptr: none). The
// hook must be async-signal-safe. The raw terminal input of posix.h puts the terminal back here.
void SetEndingHook(void (*hook)());

// For a program that must clean up in its main flow (it waits for children): SIGTERM, SIGHUP
// and SIGPIPE only record the signal, which EndingSignal gives (0 while none came).
void InstallEndingFlags();
int EndingSignal();
// The child that a recorded ending signal is passed on to at once (0: none).
void ForwardEndingSignalsTo(int pid);

// Holds back the ending signals and Ctrl-C while it lives, so that a file can be created and
// registered as one step.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;  // the signal mask before
};

// A file being written, removed by an ending signal until it is complete. Registering and
// unregistering block the signals for the moment of the change.
class PartialFile {
 public:
  PartialFile() = default;
  explicit PartialFile(const std::string& path) { Set(path); }
  ~PartialFile() { Clear(); }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  // Registers the path (in place of one registered before through this object).
  void Set(const std::string& path);
  // The file is complete or gone: a signal leaves it alone from now on.
  void Clear();

 private:
  void* node_ = nullptr;
};

}  // namespace platform
