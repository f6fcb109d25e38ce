// Keys as DOS reports them: an ordinary key is one code; an extended key (arrows, function
// keys, Home, End, ...) is the code 0 followed by its scan code. Terminal escape sequences are
// decoded whole, so that one key press is always one key.
#pragma once

#include <stdexcept>
#include <string>

#include "install/dos_host.h"

namespace install {

struct Key {
  int code = 0;  // 0 for an extended key
  int extended = 0;  // the second code of an extended key

  bool operator==(const Key&) const = default;
};

inline constexpr int kEnter = 13;
inline constexpr int kBackspace = 8;
inline constexpr int kEscape = 27;
inline constexpr int kUp = 72;
inline constexpr int kDown = 80;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;

// Thrown when the input ends while the installer waits for a key.
struct InputEnded : std::runtime_error {
  InputEnded() : std::runtime_error("input ended") {}
};

class KeyReader {
 public:
  explicit KeyReader(DosHost& host) : host_(host) {}

  // Waits for the next key; throws InputEnded at the end of the input.
  Key next();

 private:
  int byte(int timeout_ms);
  Key escape_sequence();

  DosHost& host_;
  int pending_ = kNoByteYet;  // a byte read ahead that begins the next key
};

}  // namespace install
