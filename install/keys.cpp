#include "install/keys.h"

namespace install {

namespace {

// How long the rest of an escape sequence may take to come after the Escape.
constexpr int kSequenceGapMs = 50;

Key extended(int scan) { return Key{0, scan}; }

// Scan codes of the "ESC [ n ~" keys.
Key tilde_key(int number) {
  switch (number) {
    case 1:
    case 7: return extended(71);  // Home
    case 2: return extended(82);  // Insert
    case 3: return extended(83);  // Delete
    case 4:
    case 8: return extended(79);  // End
    case 5: return extended(73);  // Page Up
    case 6: return extended(81);  // Page Down
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return extended(59 + number - 11);  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return extended(64 + number - 17);  // F6-F10
    case 23: return extended(133);  // F11
    case 24: return extended(134);  // F12
    default: return extended(0);
  }
}

Key final_key(char final) {
  switch (final) {
    case 'A': return extended(kUp);
    case 'B': return extended(kDown);
    case 'C': return extended(kRight);
    case 'D': return extended(kLeft);
    case 'H': return extended(71);
    case 'F': return extended(79);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return extended(59 + final - 'P');  // F1-F4
    default: return extended(0);
  }
}

}  // namespace

int KeyReader::byte(int timeout_ms) {
  if (pending_ != kNoByteYet) {
    int b = pending_;
    pending_ = kNoByteYet;
    return b;
  }
  return host_.read_byte(timeout_ms);
}

Key KeyReader::next() {
  int b;
  do { b = byte(-1); } while (b == kNoByteYet);
  if (b == kEndOfInput) throw InputEnded();
  if (b == '\r' || b == '\n') return Key{kEnter};
  if (b == 127 || b == 8) return Key{kBackspace};
  if (b == kEscape) return escape_sequence();
  if (b >= 0xC0) {
    // A character of several UTF-8 bytes is one key, none that the installer takes.
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    while (more-- > 0) {
      int c = byte(kSequenceGapMs);
      if (c < 0x80 || c >= 0xC0) {
        if (c >= 0) pending_ = c;
        break;
      }
    }
    return Key{0x100};
  }
  return Key{b};
}

Key KeyReader::escape_sequence() {
  int introducer = byte(kSequenceGapMs);
  if (introducer != '[' && introducer != 'O') {
    // A lone Escape; whatever came after it begins the next key.
    if (introducer >= 0) pending_ = introducer;
    return Key{kEscape};
  }
  // Parameter bytes, then intermediate bytes, then the final byte.
  int number = 0;
  bool first_number = true;
  for (;;) {
    int c = byte(kSequenceGapMs);
    if (c < 0) return extended(0);  // cut short: an unknown key
    if (c >= '0' && c <= '9') {
      if (first_number && number < 1000) number = number * 10 + (c - '0');
    } else if (c == ';') {
      first_number = false;
    } else if (c >= 0x40 && c <= 0x7E) {
      return c == '~' ? tilde_key(number) : final_key(static_cast<char>(c));
    } else if (c < 0x20 || c > 0x3F) {
      pending_ = c;  // not part of a sequence
      return extended(0);
    }
  }
}

}  // namespace install
