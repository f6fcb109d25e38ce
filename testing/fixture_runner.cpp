// The folder-per-case runner: copies a case's inputs into a scratch directory, runs its commands
// there and compares (or, in update mode, rewrites) what they leave and what they print.
#include "testing/fixture_runner.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "testing/tandol_test.h"

namespace tandol_test {

namespace {

// The lines of a text, without their LF or CR LF ends.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines of a case file that say something: not empty, not a # comment.
std::vector<std::string> entries_of(const fs::path& file) {
  std::vector<std::string> entries;
  // A missing file counts as one without entries, which is what makes env, mask, status and absent
  // optional in a case.
  if (!fs::exists(file)) return entries;
  for (std::string& line : lines_of(read_file(file)))
    if (!line.empty() && line[0] != '#') entries.push_back(std::move(line));
  return entries;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // An empty search text is found at every position, so the loop below would never end.
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Every regular file under the directory (links not followed), by path relative to it.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // is_regular_file follows a link to its target, so links have to be ruled out separately.
    if (entry.is_regular_file() && !entry.is_symlink())
      files[fs::relative(entry.path(), dir).generic_string()] = read_file(entry.path());
  }
  return files;
}

// Every entry under the directory, files, folders and links alike, relative to it.
std::vector<std::string> entries_under(const fs::path& dir) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    entries.push_back(fs::relative(entry.path(), dir).generic_string());
  return entries;
}

// A program of the build when bin/ has one; otherwise empty, and the name is looked up along PATH.
fs::path program_file(const std::string& name) {
  // A name with a slash is already a path and is not looked for in bin/.
  if (name.find('/') != std::string::npos) return {};
  fs::path built = built_program(name);
  if (::access(built.c_str(), X_OK) == 0) return built;
  return {};
}

// Makes outputs comparable between runs by replacing the scratch path and then the case's own
// patterns. Construction needs an existing scratch directory, since canonical throws otherwise,
// and a malformed pattern throws std::regex_error.
class Masks {
 public:
  Masks(const fs::path& case_dir, const fs::path& scratch)
      : scratch_(scratch.string()), real_scratch_(fs::canonical(scratch).string()) {
    for (const std::string& pattern : entries_of(case_dir / "mask"))
      patterns_.emplace_back(pattern, std::regex::ECMAScript);
  }
  std::string operator()(std::string text) const {
    // The resolved path goes first because it can end in the other one: with /private/tmp/x and
    // /tmp/x, the reverse order would leave "/private<scratch>".
    replace_all(text, real_scratch_, "<scratch>");
    replace_all(text, scratch_, "<scratch>");
    // Patterns run in file order on the text already changed, so they meet "<scratch>" instead of
    // the path, and later ones see the "<masked>" of earlier ones.
    for (const std::regex& pattern : patterns_)
      text = std::regex_replace(text, pattern, "<masked>");
    return text;
  }

 private:
  std::string scratch_, real_scratch_;  // as made, and with its links resolved
  std::vector<std::regex> patterns_;
};

// Writes the file, or removes it when the text is empty.
void keep_unless_empty(const fs::path& file, const std::string& text) {
  if (text.empty()) {
    // Removing a file that does not exist is no error, so the caller need not test for it.
    fs::remove(file);
  } else {
    write_file(file, text);
  }
}

}  // namespace

// Goes through the line once, char by char. Quotes only switch the meaning of blanks and may stand
// inside a word, so a"b c"d becomes the one word "ab cd". There is no escape character: a
// backslash is kept like any other char.
std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // Marks a word as begun even if nothing follows in the quotes, so that "" yields an empty
      // word.
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before the next word
      // starts.
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quoted) throw std::invalid_argument("unclosed quote in: " + std::string(line));
  if (in_word) words.push_back(std::move(word));
  return words;
}

// Both modes share the run itself and part only afterwards. Update mode returns before the
// comparisons, so it does not call check either.
std::vector<std::string> run_fixture_case(const fs::path& case_dir, bool update,
                                          const FixtureCheck& check) {
  std::vector<std::string> failures;
  ScratchDir scratch;
  if (fs::is_directory(case_dir / "in"))
    fs::copy(case_dir / "in", scratch.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  // Taken after the copy and before the first command, so that update mode can tell what the
  // commands changed from what they were given.
  const std::map<std::string, std::string> before = files_under(scratch.path());

  // All lines are split before any command runs. An unclosed quote in the last line thus ends the
  // case with nothing run and, in update mode, nothing rewritten.
  std::vector<std::vector<std::string>> commands;
  try {
    for (const std::string& line : entries_of(case_dir / "cmd")) {
      std::vector<std::string> words = split_command_line(line);
      // A line of blanks gives no words; skipping it guarantees that words[0] exists below.
      if (!words.empty()) commands.push_back(std::move(words));
    }
  } catch (const std::invalid_argument& error) { return {error.what()}; }
  if (commands.empty()) return {"no command in " + (case_dir / "cmd").string()};

  const char* path = std::getenv("PATH");
  // The colon is added only when PATH is set, because an empty entry in PATH stands for the
  // current directory.
  std::vector<std::string> env{"TZ=UTC", "PATH=" + std::string(TANDOL_BIN_DIR) +
                                             (path != nullptr ? ":" + std::string(path) : "")};
  for (const std::string& line : entries_of(case_dir / "env")) env.push_back(line);

  std::string out, err;
  std::vector<int> statuses;
  // A failing command does not stop the later ones; each adds its status, so statuses and commands
  // match by position.
  for (const std::vector<std::string>& words : commands) {
    Command command;
    command.argv = words;
    command.program = program_file(words[0]);
    command.dir = scratch.path();
    command.env = env;
    command.unset = {"TEMP", "TMP"};
    RunResult result = run(std::move(command));
    out += result.out;
    err += result.err;
    statuses.push_back(result.status);
  }

  // Built before update mode deletes anything, so a malformed mask pattern throws while the case's
  // expected files are still in place.
  const Masks mask(case_dir, scratch.path());
  const std::map<std::string, std::string> after = files_under(scratch.path());
  std::string status_text;
  for (int status : statuses) status_text += std::to_string(status) + "\n";
  const bool all_zero = std::all_of(statuses.begin(), statuses.end(), [](int s) { return s == 0; });

  if (update) {
    const fs::path expected = case_dir / "expected";
    std::vector<std::string> kept;
    // The old names must be collected before remove_all deletes the folder they are read from.
    if (fs::is_directory(expected))
      for (const auto& [name, bytes] : files_under(expected)) kept.push_back(name);
    fs::remove_all(expected);
    for (const auto& [name, bytes] : after) {
      auto old = before.find(name);
      // The raw bytes are compared, without masks, so a change that a mask would hide still counts
      // as one.
      bool changed = old == before.end() || old->second != bytes;
      // An unchanged input is written only if expected/ listed it before; otherwise each update
      // would copy all of in/ there.
      if (!changed && std::find(kept.begin(), kept.end(), name) == kept.end()) continue;
      // Creates expected/ again only when there is a file to put in it.
      fs::create_directories((expected / name).parent_path());
      write_file(expected / name, mask(bytes));
    }
    keep_unless_empty(case_dir / "stdout", mask(out));
    keep_unless_empty(case_dir / "stderr", mask(err));
    keep_unless_empty(case_dir / "status", all_zero ? std::string() : status_text);
    return {};
  }

  // Only the actual side is masked by the callers, so a case's files must hold "<masked>" and
  // "<scratch>" literally.
  auto compare = [&](const std::string& what, const std::string& expected,
                     const std::string& actual) {
    if (expected != actual)
      failures.push_back(what + " differs\n--- expected:\n" + expected + "\n--- actual:\n" +
                         actual);
  };
  compare("stdout", read_file(case_dir / "stdout"), mask(out));
  compare("stderr", read_file(case_dir / "stderr"), mask(err));
  std::vector<std::string> expected_statuses = entries_of(case_dir / "status");
  std::string expected_status_text;
  // Commands without a status entry count as 0: statuses 0 and 4 with no status file compare "0 0"
  // with "0 4". Entries go by position, and empty lines are dropped, so a 0 before another status
  // has to be written out.
  for (std::size_t i = 0; i < statuses.size(); ++i)
    expected_status_text += (i < expected_statuses.size() ? expected_statuses[i] : "0") + "\n";
  // The loop above stops at the number of commands, so surplus entries would otherwise go
  // unnoticed.
  if (expected_statuses.size() > statuses.size())
    failures.push_back("status names more statuses than cmd has commands");
  compare("status", expected_status_text, status_text);

  if (fs::is_directory(case_dir / "expected")) {
    // Goes by the expected files only; further files left by the run are no difference unless
    // absent names them.
    for (const auto& [name, bytes] : files_under(case_dir / "expected")) {
      auto actual = after.find(name);
      if (actual == after.end()) {
        failures.push_back("expected file " + name + " is not there after the run");
      } else {
        compare("file " + name, bytes, mask(actual->second));
      }
    }
  }
  // Folders and links are tested as well as files, and an entry that matches two patterns is
  // reported twice.
  const std::vector<std::string> absent = entries_of(case_dir / "absent");
  for (const std::string& entry : entries_under(scratch.path()))
    for (const std::string& pattern : absent)
      if (::fnmatch(pattern.c_str(), entry.c_str(), 0) == 0)
        failures.push_back(entry + " is left after the run (absent: " + pattern + ")");
  // A default-constructed check is empty, and calling it would throw. What it finds does not enter
  // the returned list.
  if (check) check(scratch.path());
  return failures;
}

namespace {

class FixtureCase : public ::testing::Test {
 public:
  FixtureCase(fs::path dir, FixtureCheck check) : dir_(std::move(dir)), check_(std::move(check)) {}
  void TestBody() override {
    const char* update = std::getenv("TANDOL_UPDATE");
    // Only the exact value "1" switches to rewriting; "0" or an empty value still compares.
    bool updating = update != nullptr && std::string(update) == "1";
    for (const std::string& failure : run_fixture_case(dir_, updating, check_))
      ADD_FAILURE() << dir_.string() << ": " << failure;
  }

 private:
  fs::path dir_;
  FixtureCheck check_;
};

// Stands in for a suite without cases, since a mistyped folder would otherwise register nothing
// and pass unseen.
class MissingCases : public ::testing::Test {
 public:
  explicit MissingCases(fs::path dir) : dir_(std::move(dir)) {}
  void TestBody() override { ADD_FAILURE() << "no case folders in " << dir_; }

 private:
  fs::path dir_;
};

}  // namespace

bool register_fixture_suite(const char* suite, const char* folder, const char* file, int line,
                            FixtureCheck check) {
  const fs::path root = fs::path(TANDOL_SOURCE_DIR) / folder;
  std::vector<fs::path> cases;
  // With the error code a missing folder gives an empty range instead of an exception, and so ends
  // in the NoCases test. This matters because the macro calls this function during static
  // initialization, where an exception would end the program.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.is_directory()) cases.push_back(entry.path());
  // Directory iteration has no specified order; sorting gives the tests a stable one.
  std::sort(cases.begin(), cases.end());
  if (cases.empty()) {
    ::testing::RegisterTest(suite, "NoCases", nullptr, nullptr, file, line,
                            [root]() -> ::testing::Test* { return new MissingCases(root); });
  }
  // The factories are called after this function has returned, so they capture dir and check by
  // value.
  for (const fs::path& dir : cases) {
    ::testing::RegisterTest(
        suite, dir.filename().c_str(), nullptr, dir.c_str(), file, line,
        [dir, check]() -> ::testing::Test* { return new FixtureCase(dir, check); });
  }
  return true;
}

}  // namespace tandol_test
