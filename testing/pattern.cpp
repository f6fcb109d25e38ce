#include "testing/pattern.h"

#include <stdexcept>

namespace tandol_test {

namespace {

void Compile(regex_t& re, const std::string& expression) {
  if (int error = ::regcomp(&re, expression.c_str(), REG_EXTENDED); error != 0) {
    char message[256];
    ::regerror(error, &re, message, sizeof message);
    throw std::invalid_argument("bad pattern " + expression + ": " + message);
  }
}

// The first match in text[from, end): false when there is none. REG_STARTEND lets the text hold
// NUL bytes and keeps offsets relative to the whole text.
bool Find(const regex_t& re, std::string_view text, std::size_t from, std::vector<regmatch_t>& m) {
  m[0].rm_so = static_cast<regoff_t>(from);
  m[0].rm_eo = static_cast<regoff_t>(text.size());
  int flags = REG_STARTEND | (from > 0 ? REG_NOTBOL : 0);
  return ::regexec(&re, text.data(), m.size(), m.data(), flags) == 0;
}

}  // namespace

Pattern::Pattern(const std::string& expression) {
  Compile(whole_, "^(" + expression + ")$");
  try {
    Compile(anywhere_, expression);
  } catch (...) {
    ::regfree(&whole_);
    throw;
  }
}

Pattern::~Pattern() {
  if (!owned_) return;
  ::regfree(&whole_);
  ::regfree(&anywhere_);
}

Pattern::Pattern(Pattern&& other) noexcept : whole_(other.whole_), anywhere_(other.anywhere_) {
  other.owned_ = false;
}

std::optional<std::vector<std::string>> Pattern::Match(std::string_view text) const {
  // Group 1 is the whole text, wrapped so that the anchors bind around any expression.
  std::vector<regmatch_t> m(whole_.re_nsub + 1);
  if (!Find(whole_, text, 0, m)) return std::nullopt;
  std::vector<std::string> groups;
  for (std::size_t k = 2; k < m.size(); ++k) {
    if (m[k].rm_so < 0) {
      groups.emplace_back();
    } else {
      groups.emplace_back(text.substr(static_cast<std::size_t>(m[k].rm_so),
                                      static_cast<std::size_t>(m[k].rm_eo - m[k].rm_so)));
    }
  }
  return groups;
}

std::string Pattern::ReplaceAll(std::string_view text, std::string_view replacement) const {
  std::string out;
  std::vector<regmatch_t> m(1);
  std::size_t at = 0;
  while (at <= text.size() && Find(anywhere_, text, at, m)) {
    const auto begin = static_cast<std::size_t>(m[0].rm_so),
               end = static_cast<std::size_t>(m[0].rm_eo);
    out.append(text.substr(at, begin - at));
    out.append(replacement);
    if (end == begin) {  // an empty match: keep the next character and go on after it
      if (end < text.size()) out += text[end];
      at = end + 1;
    } else {
      at = end;
    }
  }
  if (at < text.size()) out.append(text.substr(at));
  return out;
}

}  // namespace tandol_test
