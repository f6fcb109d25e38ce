// Regular expressions for the test support: POSIX extended syntax (regcomp), so that masks and
// line checks compile without the template-heavy std::regex.
#pragma once

#include <regex.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandol_test {

class Pattern {
 public:
  // Throws std::invalid_argument when the expression does not compile.
  explicit Pattern(const std::string& expression);
  ~Pattern();
  Pattern(Pattern&& other) noexcept;
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  Pattern& operator=(Pattern&&) = delete;

  // The groups of a match of the whole text, in order; nullopt when the text does not match.
  std::optional<std::vector<std::string>> Match(std::string_view text) const;
  // The text with every match, leftmost first and not overlapping, replaced by the replacement.
  std::string ReplaceAll(std::string_view text, std::string_view replacement) const;

 private:
  regex_t whole_{}, anywhere_{};
  bool owned_ = true;
};

}  // namespace tandol_test
