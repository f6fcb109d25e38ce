// chainrun's command line, environment, temporary names and the reading of its argument file,
// on a system held in memory whose children succeed: td_syntax lists one parse file in its
// report file. No input file is ever changed, and every field of a comma argument list that
// reaches a child is one whole name.
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "chain/chain.h"
#include "fuzz/args_support.h"
#include "fuzz/fuzz_support.h"

namespace {

class MemorySystem final : public chain::System {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> variables;
  std::vector<std::vector<std::string>> children;

  void write_error(std::string_view) override {}
  void write_output(std::string_view) override {}
  void wait_for_key() override {}
  std::optional<std::string> environment(const std::string& name) override {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  }
  unsigned long process_id() override { return 4242; }
  std::string own_directory() override { return "/bin"; }
  void install_interrupt_handler() override {}
  bool interrupted() override { return false; }
  chain::PathKind path_kind(const std::string& path) override {
    if (files.count(path) != 0) return chain::PathKind::regular;
    return path.empty() || path.back() == '/' ? chain::PathKind::other : chain::PathKind::missing;
  }
  bool file_exists(const std::string& path) override { return files.count(path) != 0; }
  std::optional<chain::FileIdentity> file_identity(const std::string& path) override {
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return chain::FileIdentity{
        0, static_cast<unsigned long long>(std::distance(files.begin(), found))};
  }
  bool is_executable(const std::string& path) override { return path.starts_with("/bin/"); }
  int create_exclusive(const std::string& path) override {
    if (files.count(path) != 0) return EEXIST;
    if (path_kind(path) != chain::PathKind::missing) return EISDIR;
    files[path];
    return 0;
  }
  int try_write_existing(const std::string& path) override {
    return files.count(path) != 0 ? 0 : ENOENT;
  }
  bool remove_file(const std::string& path) override { return files.erase(path) != 0; }
  bool read_file(const std::string& path, std::string& contents) override {
    auto found = files.find(path);
    if (found == files.end()) return false;
    contents = found->second;
    return true;
  }
  chain::ChildResult run_program(const std::string&,
                                 const std::vector<std::string>& arguments) override {
    children.push_back(arguments);
    if (arguments.size() > 1 && arguments[1].starts_with("-r=")) {
      files["T.par"] = "ada_file(t,'/t.ada','t.ada').\r\n";
      files[arguments[1].substr(3)] = "T.par\r\n";
    }
    chain::ChildResult result;
    result.started = true;
    return result;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::CommandInput input = fuzz::SplitCommandInput(fuzz::Text(data, size));
  MemorySystem system;
  // Words of the form $NAME=value set the environment; the others are the arguments.
  std::vector<std::string> arguments;
  for (const std::string& word : input.words) {
    const std::size_t equals = word.find('=');
    if (word.starts_with('$') && equals != std::string::npos)
      system.variables[word.substr(1, equals - 1)] = word.substr(equals + 1);
    else arguments.push_back(word);
  }
  system.files = {{"a.ada", "package A is end A;\n"},
                  {"list", input.list},
                  {"my.ini", "ini."},
                  {"my.zom", "zoom."}};
  const std::map<std::string, std::string> inputs = system.files;
  const int status = chain::run_chain(arguments, system);
  fuzz::Require(status == 0 || status == 1 || status == 255, "a status of chainrun");
  fuzz::RequireUnchanged(inputs, system.files);
  // Each field of a comma argument list is a whole word of the command line (an option
  // without its dash), a flag letter, or a temporary file: a comma inside a name would split it.
  if (system.children.empty()) return 0;
  const std::string argument_file = system.children[0].at(1).substr(3);
  std::set<std::string> whole = {"",
                                 "t",
                                 "u",
                                 "n",
                                 "s",
                                 "f",
                                 "@" + argument_file,
                                 chain::force_extension(argument_file, ".PAL")};
  for (const std::string& word : arguments) whole.insert({word, word.substr(word.empty() ? 0 : 1)});
  for (const std::vector<std::string>& child : system.children) {
    if (child[0] == "td_syntax") continue;
    const std::string& list = child.at(1);
    for (std::size_t start = 0; start <= list.size();) {
      std::size_t comma = std::min(list.find(',', start), list.size());
      fuzz::Require(whole.count(list.substr(start, comma - start)) == 1,
                    "a field of a comma argument list is a whole name");
      start = comma + 1;
    }
  }
  return 0;
}
