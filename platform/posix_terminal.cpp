// The terminal's input: the key wait, raw input with its restore on every way out, and byte reads
// with a time limit.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix.h"
#include "platform/signals.h"

namespace platform::posix {

namespace {

// The state with line editing and echo off, one byte at a time; Ctrl-C stays a signal (ISIG
// is kept).
termios RawOf(const termios& state) {
  termios raw = state;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// What the ending signals need: the state found, whether raw input is on, and the text to write
// when a signal puts the terminal back. They change only while the signals are held.
termios g_found;
bool g_found_saved = false;
volatile sig_atomic_t g_raw = 0;
std::string g_leave_text;

void RestoreOnSignal() {
  if (!g_raw) return;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_found);
  ssize_t ignored = ::write(STDOUT_FILENO, g_leave_text.data(), g_leave_text.size());
  (void)ignored;
}

}  // namespace

void WaitForKey() {
  if (!::isatty(STDIN_FILENO)) return;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = RawOf(saved);
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  char key;
  ssize_t n = ::read(STDIN_FILENO, &key, 1);  // a key, the end of input or Ctrl-C
  (void)n;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void BeginRawInput(std::string_view leave_text) {
  static const bool at_exit = std::atexit([] { EndRawInput(); }) == 0;
  (void)at_exit;
  SignalsHeld held;
  SetEndingHook(RestoreOnSignal);
  g_leave_text = leave_text;
  if (!::isatty(STDIN_FILENO)) return;
  if (!g_found_saved && ::tcgetattr(STDIN_FILENO, &g_found) != 0) return;
  g_found_saved = true;
  termios raw = RawOf(g_found);
  if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0) g_raw = 1;
}

void EndRawInput() {
  SignalsHeld held;
  if (!g_raw) return;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_found);
  g_raw = 0;
}

bool RawInputOn() { return g_raw != 0; }

int ReadByte(int timeout_ms) {
  for (;;) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&fd, 1, timeout_ms);
    if (ready < 0 && errno == EINTR && !InterruptPending()) continue;
    if (ready < 0) return kInputEnded;
    if (ready == 0) return kNoInputYet;
    unsigned char byte = 0;
    ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN) && !InterruptPending()) continue;
    return n == 1 ? byte : kInputEnded;
  }
}

}  // namespace platform::posix
