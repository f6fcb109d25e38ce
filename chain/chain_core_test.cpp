// The chain driver run in-process on a system whose process number, environment, children
// and Ctrl-C the test controls; files are real, in a scratch directory.
#include <csignal>

#include "chain/chain.h"
#include "chain/test_support.h"

namespace chain_test {
namespace {

using chain::ChildResult;
using chain::PathKind;
using chain::RunSettings;

// Overrides the parts that a test must steer and inherits the rest from HostSystem, so files are
// created, read and removed for real.
class ScriptedSystem : public chain::HostSystem {
 public:
  std::map<std::string, std::string> variables;
  unsigned long pid = 42;
  std::string err, out;
  int keys = 0;
  std::vector<std::string> started;  // names of the children, in order
  // The default is the largest size_t, which the number of started children does not reach, so no
  // interrupt is reported.
  std::size_t interrupt_after = std::size_t(-1);  // Ctrl-C once this many children ran
  bool blind = false;  // path_kind sees nothing, as when another run creates a file meanwhile
  std::function<void(const std::vector<std::string>&)> child;

  void write_error(std::string_view text) override { err += text; }
  void write_output(std::string_view text) override { out += text; }
  void wait_for_key() override { ++keys; }
  std::optional<std::string> environment(const std::string& name) override {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  }
  unsigned long process_id() override { return pid; }
  std::string own_directory() override { return "/scripted"; }
  // Matches own_directory, so children are found there and the search never depends on the PATH of
  // the machine.
  bool is_executable(const std::string& path) override { return path.starts_with("/scripted/"); }
  // Left empty so that the test process keeps its own handling of Ctrl-C.
  void install_interrupt_handler() override {}
  // Derives the interrupt from the number of children started: a limit of 0 reports it before the
  // first one, 1 after td_syntax.
  bool interrupted() override { return started.size() >= interrupt_after; }
  PathKind path_kind(const std::string& path) override {
    return blind ? PathKind::missing : HostSystem::path_kind(path);
  }
  ChildResult run_program(const std::string&, const std::vector<std::string>& argv) override {
    // Recorded before the child acts, so the interrupt is already visible when run_program
    // returns.
    started.push_back(argv[0]);
    if (child) child(argv);
    ChildResult result;
    result.started = true;
    return result;
  }
};

TEST(ChainForceExtension, ReplacesTheExtensionOfTheFileNameOnly) {
  // A dot in a directory name must not count as the start of an extension, a trailing dot is an
  // empty extension, and only the last of several dots matters.
  const std::pair<std::string, std::string> cases[] = {
      {"TD000042", "TD000042.ARG"},
      {"/tmp/TD000042", "/tmp/TD000042.ARG"},
      {"a.b/TD000042", "a.b/TD000042.ARG"},
      {"dir/x.PAL", "dir/x.ARG"},
      {"x.", "x.ARG"},
      {"a.b.c", "a.b.ARG"},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(chain::force_extension(path, ".ARG"), expected) << path;
}

class ChainTemporaryNames : public ::testing::Test {
 protected:
  // Points TEMP at the scratch directory, which is already built when the constructor body runs.
  ChainTemporaryNames() { system.variables["TEMP"] = temp(); }
  std::string temp() const { return scratch.path().string(); }
  int make(RunSettings& settings) { return chain::make_temporary_names(system, settings); }
  ScratchDir scratch;
  ScriptedSystem system;
};

TEST_F(ChainTemporaryNames, ComeFromTheLowestSixDigitsOfTheProcessNumber) {
  // Longer numbers lose their leading digits, 1234567 giving 234567, and shorter ones are padded
  // with zeros, 42 giving 000042.
  for (auto [pid, name] : {std::pair<unsigned long, std::string>{1234567, "TD234567"},
                           {42, "TD000042"},
                           {999999, "TD999999"}}) {
    system.pid = pid;
    RunSettings settings;
    ASSERT_EQ(make(settings), 0);
    EXPECT_EQ(settings.temp_prefix, temp() + "/");
    EXPECT_EQ(settings.argument_file, temp() + "/" + name + ".ARG");
    EXPECT_EQ(settings.library_file, temp() + "/" + name + ".PAL");
    // The argument file is reserved; the library file is left to unitbank.
    EXPECT_EQ(read_file(settings.argument_file), "");
    EXPECT_FALSE(fs::exists(settings.library_file));
  }
}

TEST_F(ChainTemporaryNames, ATakenNameMovesOnThroughTheLetters) {
  fs::create_symlink("nowhere", scratch.path() / "TDb00042.ARG");  // a dangling link is taken
  write_file(scratch.path() / "TDc00042.PAL", "");  // so is a stale library
  // The letter replaces the first digit. The link blocks b and the library blocks c, so the third
  // run goes from a straight to d.
  const char* expected[] = {"TD000042", "TDa00042", "TDd00042", "TDe00042"};
  for (const char* name : expected) {
    RunSettings settings;  // the runs before still hold their files
    ASSERT_EQ(make(settings), 0);
    EXPECT_EQ(settings.argument_file, temp() + "/" + name + ".ARG");
    EXPECT_EQ(settings.library_file, temp() + "/" + name + ".PAL");
  }
  // If the reservation had followed the link, it would have created this file.
  EXPECT_FALSE(fs::exists(scratch.path() / "nowhere"));
}

TEST_F(ChainTemporaryNames, TheReservationItselfDecidesWhenAnotherRunTakesTheNameMeanwhile) {
  write_file(scratch.path() / "TD000042.ARG", "another run's list");
  // The look at existing files now reports every name as free, so only the exclusive creation can
  // refuse TD000042.
  system.blind = true;
  RunSettings settings;
  ASSERT_EQ(make(settings), 0);
  EXPECT_EQ(settings.argument_file, temp() + "/TDa00042.ARG");
  // The other run's file must be passed over without being emptied or overwritten.
  EXPECT_EQ(read_file(scratch.path() / "TD000042.ARG"), "another run's list");
}

TEST_F(ChainTemporaryNames, NoFreeNameOrNoDirectoryStopsTheRun) {
  write_file(scratch.path() / "TD000042.ARG", "");
  // With the plain name this takes all 27 candidates, so the message names the last one tried,
  // TDz00042.
  for (char c = 'a'; c <= 'z'; ++c)
    write_file(scratch.path() / (std::string("TD") + c + "00042.ARG"), "");
  EXPECT_EQ(chain::run_chain({"a.ada"}, system), 1);
  EXPECT_EQ(system.err,
            "chainrun: Cannot create temporary file " + temp() + "/TDz00042.ARG: File exists\n");

  ScriptedSystem elsewhere;
  // In a directory that does not exist the run stops at the first name: the message shows
  // TD000042, not a lettered one.
  elsewhere.variables["TEMP"] = temp() + "/missing";
  EXPECT_EQ(chain::run_chain({"a.ada"}, elsewhere), 1);
  EXPECT_EQ(elsewhere.err, "chainrun: Cannot create temporary file " + temp() +
                               "/missing/TD000042.ARG: No such file or directory\n");
  EXPECT_TRUE(system.started.empty());
  EXPECT_TRUE(elsewhere.started.empty());
}

// td_syntax writes two parse files and lists them; unitbank writes the library file.
void act_as_children(ScriptedSystem& system, const std::string& temp) {
  // The directory is captured by copy, because the function is called after act_as_children has
  // returned.
  system.child = [temp](const std::vector<std::string>& argv) {
    if (argv[0] == "td_syntax") {
      std::string listing;
      for (const char* name : {"/A.par", "/B.par"}) {
        write_file(temp + name, "ada_file.\r\n");
        listing += temp + name + "\r\n";
      }
      // Drops the three characters "-r=" to get the path of the argument file.
      write_file(argv[1].substr(3), listing);
    } else if (argv[0] == "unitbank") {
      std::string fields = argv[1];
      std::size_t first = fields.find(',');
      // Takes the text between the first and second comma: "@x.ARG,x.PAL," gives x.PAL. The
      // scratch path must therefore hold no comma.
      write_file(fields.substr(first + 1, fields.find(',', first + 1) - first - 1), "");
    }
  };
}

TEST(ChainInterrupt, CtrlCWhileChainrunWorksRunsTheAbortSequence) {
  // Each number is the count of children that have run when Ctrl-C is seen, beside the names
  // expected by then. The last case lets all three finish, and the check after the cleanup still
  // turns success into 130.
  const std::pair<std::size_t, std::vector<std::string>> cases[] = {
      {0, {}},
      {1, {"td_syntax"}},
      {2, {"td_syntax", "unitbank"}},
      {3, {"td_syntax", "unitbank", "strudia"}},  // during the cleanup at the end
  };
  for (const auto& [after, ran] : cases) {
    SCOPED_TRACE(after);
    ScratchDir scratch;
    ScriptedSystem system;
    system.variables["TEMP"] = scratch.path().string();
    system.interrupt_after = after;
    act_as_children(system, scratch.path().string());
    EXPECT_EQ(chain::run_chain({"a.ada"}, system), 130);
    EXPECT_EQ(system.started, ran);
    // The exact text shows that the prompt appears once and that no message about a failed start
    // is added.
    EXPECT_EQ(system.err, "\nPress any key to continue\n");
    EXPECT_EQ(system.keys, 1);
    // Parse files, library and argument file must all be gone, whichever of them existed at the
    // interrupt.
    EXPECT_TRUE(listing(scratch.path()).empty());
  }
}

TEST(ChainInterrupt, HostIgnoresCtrlCWhileAChildRunsAndActsOnItOtherwise) {
  chain::HostSystem host;
  host.install_interrupt_handler();
  ::setenv("CHAIN_STUB_probe", "interrupt-parent interrupt-self", 1);
  // The child's Ctrl-C to its parent is ignored; the child itself ends by it.
  ChildResult result = host.run_program(CHAIN_STUB_PROGRAM, {"probe"});
  EXPECT_TRUE(result.started);
  // SIGINT is 2, so a child ended by it is reported as 130.
  EXPECT_EQ(result.status, 128 + SIGINT);
  EXPECT_FALSE(host.interrupted());
  // Outside a child the handler records it, and no further child is started.
  ::raise(SIGINT);
  EXPECT_TRUE(host.interrupted());
  result = host.run_program(CHAIN_STUB_PROGRAM, {"probe"});
  // The recorded interrupt stays in force: the second call returns without starting the program
  // and says why.
  EXPECT_FALSE(result.started);
  EXPECT_TRUE(result.interrupted);
  ::unsetenv("CHAIN_STUB_probe");
}

}  // namespace
}  // namespace chain_test
