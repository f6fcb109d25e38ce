// The input of the command-line targets: argument words, one per line, then a zero byte and the
// text of the argument file that the words may name.
#pragma once

#include <string>
#include <vector>

namespace fuzz {

struct CommandInput {
  std::vector<std::string> words;
  std::string list;  // the argument file's text
};

inline CommandInput SplitCommandInput(const std::string& text) {
  CommandInput input;
  const std::size_t zero = text.find('\0');
  const std::string words = text.substr(0, zero);
  if (zero != std::string::npos) input.list = text.substr(zero + 1);
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = words.find('\n', start);
    if (end == std::string::npos) end = words.size();
    input.words.push_back(words.substr(start, end - start));
    start = end + 1;
  }
  return input;
}

}  // namespace fuzz
