#include "install/keys.h"

#include <gtest/gtest.h>

#include "install/memory_host.h"

namespace install {
namespace {

std::vector<Key> decode(std::string_view bytes) {
  MemoryHost host;
  host.type(bytes);
  KeyReader reader(host);
  std::vector<Key> keys;
  try {
    for (;;) keys.push_back(reader.next());
  } catch (const InputEnded&) {}
  return keys;
}

TEST(KeyReader, DecodesEachKeyWholeIntoItsDosCodes) {
  struct Case {
    const char* bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"aZ9\\", {{'a'}, {'Z'}, {'9'}, {'\\'}}},
      {"\r\n", {{kEnter}, {kEnter}}},
      {"\x7f\b", {{kBackspace}, {kBackspace}}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {{0, kUp}, {0, kDown}, {0, kRight}, {0, kLeft}}},
      {"\x1bOA\x1bOB", {{0, kUp}, {0, kDown}}},  // application cursor mode
      {"\x1b[1;5A", {{0, kUp}}},  // with a modifier
      {"\x1bOP\x1b[15~\x1b[24~", {{0, 59}, {0, 63}, {0, 134}}},  // F1, F5, F12
      {"\x1b[H\x1b[4~\x1b[3~", {{0, 71}, {0, 79}, {0, 83}}},  // Home, End, Delete
      {"\x1b[99Z", {{0, 0}}},  // a sequence of no known key is one unknown key
      {"\x1b", {{kEscape}}},  // Escape alone
      {"\x1bx", {{kEscape}, {'x'}}},  // Escape, then a key of its own
      {"\xc3\xa9!", {{0x100}, {'!'}}},  // a UTF-8 character is one key
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << "bytes: " << c.bytes;
}

TEST(KeyReader, EndOfInputEndsTheWait) {
  MemoryHost host;
  KeyReader reader(host);
  EXPECT_THROW(reader.next(), InputEnded);
  host.type("\x1b[");  // cut short by the end
  EXPECT_EQ(reader.next(), (Key{0, 0}));
  EXPECT_THROW(reader.next(), InputEnded);
}

}  // namespace
}  // namespace install
