// The test support's regular expressions: whole-text matches with their groups, and replacing.
#include "testing/pattern.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tandol_test {
namespace {

// Runs tables of cases through Pattern, a fresh one for each row, comparing Match and ReplaceAll
// with the expected result, and checks that a malformed expression throws from the constructor.
TEST(Pattern, MatchesTheWholeTextAndGivesItsGroups) {
  using Groups = std::vector<std::string>;
  struct Case {
    const char* expression;
    const char* text;
    // nullopt means no match; an empty list is a match without groups. A group that took no part,
    // as ( x)? on "0:4", gives an empty string.
    std::optional<Groups> groups;
  } cases[] = {
      {"([0-9]+) ([0-9]+)", "12 7", Groups{"12", "7"}},
      {"([0-9]+) ([0-9]+)", "12 7 ", std::nullopt},
      {"[1-9][0-9]*", "0", std::nullopt},
      {"a|b", "ab", std::nullopt},  // the anchors bind around an alternation
      {"a|b", "b", Groups{}},
      {"0:([0-9]+)( x)?", "0:4", Groups{"4", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pattern(c.expression).Match(c.text), c.groups) << c.text;
  EXPECT_THROW(Pattern("a("), std::invalid_argument);
}

TEST(Pattern, ReplacesEveryMatchLeftmostFirst) {
  struct Case {
    const char* expression;
    // std::string with a given length, since a plain pointer would end "a\0b" at its NUL.
    std::string text, replaced;
  } cases[] = {
      {"TD[0-9]{6}", "TD123456.par and TD000001.ARG", "<m>.par and <m>.ARG"},
      {"[0-9]+", "a1b22c", "a<m>b<m>c"},
      {"^x", "xx", "<m>x"},
      {"x*", "ab", "<m>a<m>b<m>"},
      {"b", std::string("a\0b", 3), std::string("a\0<m>", 5)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Pattern(c.expression).ReplaceAll(c.text, "<m>"), c.replaced) << c.expression;
}

}  // namespace
}  // namespace tandol_test
