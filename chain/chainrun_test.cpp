// chainrun as a program: its command line, the command lines of its children, when it deletes
// which temporary file, and how failures, signals and Ctrl-C end a run. The children are
// stand-ins (stubs/chain_stub.cpp) that log what they were given and what files they found.
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>

#include "chain/test_support.h"

namespace chain_test {
namespace {

// Ends standard error when a child fails or cannot be started. The command-line refusals below
// expect their message without it, so comparing the whole text also shows that a refusal does not
// wait for a key.
const std::string press_key = "\nPress any key to continue\n";
// Must equal usage_line in chain/command_line.cpp plus the line break that report_error adds,
// because the tests compare standard error as a whole.
const std::string usage =
    "usage: chainrun [-i=ini_file] [-v] [-c] [-w] [-u] [-n] [-s] [-f] [@]input_file "
    "[output_file]\n";

// The argument file of the run, as chainrun passed it to td_syntax.
std::string argument_file_of(const Sandbox& sandbox) {
  // Takes the name from the log of the first child, so it gives a result only after the run has
  // ended or at least started td_syntax.
  std::vector<Invocation> all = sandbox.invocations();
  // An empty result stands for a run in which no child was logged, or whose first child got no -r=
  // argument first; expand then puts empty text for {ARG} and {PAL}.
  if (all.empty() || all[0].arguments.empty() || !all[0].arguments[0].starts_with("-r=")) return {};
  // Skips the three characters of "-r=": "-r=/t/TD001234.ARG" gives "/t/TD001234.ARG".
  return all[0].arguments[0].substr(3);
}

// Replaces {ARG}, {PAL}, {TEMP} and {ROOT} by the run's argument file, library file, TEMP and
// the sandbox's own directory.
std::string expand(std::string text, const Sandbox& sandbox) {
  // {ARG} and {PAL} have a value only once the sandbox has run chainrun. Calls made before the
  // run, such as those that fill the environment, may use only {TEMP} and {ROOT}.
  std::string arg = argument_file_of(sandbox);
  // The library file shares the argument file's base name, so cutting the four characters of
  // ".ARG" is enough: "/t/TD001234.ARG" gives "/t/TD001234.PAL". The size test keeps the
  // subtraction from wrapping around when there is no argument file.
  std::string pal = arg.size() > 4 ? arg.substr(0, arg.size() - 4) + ".PAL" : "";
  for (auto [key, value] : {std::pair<std::string, std::string>{"{ARG}", arg},
                            {"{PAL}", pal},
                            {"{TEMP}", sandbox.temp.string()},
                            {"{ROOT}", sandbox.root().string()}}) {
    // Each search starts again at the beginning until the key is gone, so repeated keys are all
    // replaced. This ends only because no value contains its own key; a value that did would loop
    // forever.
    for (std::size_t at; (at = text.find(key)) != std::string::npos;)
      text.replace(at, key.size(), value);
  }
  // For example, "@{ARG},{PAL}," becomes "@/t/TD001234.ARG,/t/TD001234.PAL,".
  return text;
}

// Whether the name is the directory's text followed by TD, six digits and .ARG.
bool is_argument_file_in(const std::string& name, const std::string& directory) {
  // An empty directory is a prefix of every name, so in that case the rest of the check demands a
  // bare file name without any path.
  if (!name.starts_with(directory)) return false;
  std::string_view rest = std::string_view(name).substr(directory.size());
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The length is 2 for TD, 6 digits and 4 for .ARG. It is tested first, so the range from 2 to 8
  // lies inside the text when the digits are checked. A letter in the first digit's place, which
  // make_temporary_names tries when a name is taken, does not pass; a fresh sandbox has no such
  // clash.
  return rest.size() == 12 && rest.starts_with("TD") && rest.ends_with(".ARG") &&
         std::all_of(rest.begin() + 2, rest.begin() + 8, digit);
}

// Turns a case's arguments into the label that SCOPED_TRACE prints, so a failure inside a loop
// tells which command line it belongs to.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  // The blank is added only once there is text before it, so the result has none in front: {"-w",
  // "a.ada"} gives "-w a.ada".
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

// ---------------------------------------------------------------- command line

struct StopCase {
  std::vector<std::string> arguments;
  // The complete standard error, with its final line break, not just a part to look for.
  std::string message;
};

TEST(ChainrunCommandLine, BadCommandLinesStopBeforeAnyChildWithStatusOne) {
  // Letters are matched by case, so -V is unknown although -v exists. "-i=" has three characters
  // where read_file_option asks for at least four, and "-imy.ini" has no = in third place; both
  // get the usage line rather than a message about a file. Options without an input, as in {"-v",
  // "-w"}, get it too.
  const StopCase cases[] = {
      {{}, usage},
      {{"-v", "-w"}, usage},
      {{"-V", "a.ada"}, "unknown Option -V\n"},
      {{"-I=my.ini", "a.ada"}, "unknown Option -I\n"},
      {{"-", "a.ada"}, "unknown Option -\n"},
      {{"--", "a.ada"}, "unknown Option --\n"},
      {{"-i=", "a.ada"}, usage},
      {{"-i"}, usage},
      {{"-imy.ini", "a.ada"}, usage},
      {{"-z", "a.ada"}, usage},
      {{"-z=", "a.ada"}, usage},
      {{"-zmy.zom", "a.ada"}, usage},
      {{"-i=missing.ini", "a.ada", "keep.bde"}, "chainrun: Cannot access specified ini file\n"},
      {{"-i=My.ini", "a.ada"}, "chainrun: Cannot access specified ini file\n"},
      {{"-i=my.ini", "-z=missing.zom", "a.ada"}, "chainrun: Cannot access specified zoom file\n"},
      // The options are checked in order: the first bad one decides.
      {{"-x", "-i=missing.ini", "a.ada"}, "unknown Option -x\n"},
      {{"-i=missing.ini", "-x", "a.ada"}, "chainrun: Cannot access specified ini file\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    Sandbox sandbox;
    // Exists under this exact name, so "-i=My.ini" fails only because names keep their case on a
    // case-sensitive file system.
    write_file(sandbox.work / "my.ini", "ini.");
    // Named as the output in the row with the missing ini file. The refusal comes while options
    // are still being read, and the old diagram must outlive it.
    write_file(sandbox.work / "keep.bde", "old diagram");
    RunResult result = sandbox.run(c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(sandbox.invocations().empty());
    // A refused command line must not have reserved an argument file either.
    EXPECT_TRUE(listing(sandbox.temp).empty());
    EXPECT_EQ(listing(sandbox.work), (std::vector<std::string>{"keep.bde", "my.ini"}));
    EXPECT_EQ(read_file(sandbox.work / "keep.bde"), "old diagram");
  }
}

// What each child gets, as "arguments of td_syntax | of the next | of the last".
struct ArgumentsCase {
  // The input of one row; the expected lists below may hold the keys that expand replaces.
  std::vector<std::string> arguments;
  // An empty unitbank list marks a row of the -w chain, where depdia follows td_syntax directly
  // and generator describes depdia instead of strudia.
  std::vector<std::string> td_syntax, unitbank, generator;
};

TEST(ChainrunCommandLine, EachOptionReachesItsChildrenInItsPlace) {
  // The comma lists depend on position: the second field is the output and stays as an empty field
  // when none is given, so "{PAL},," is not the same as "{PAL},". Fields for -i= and -z= are the
  // option without its dash. The detail level is -l2 by default, -l1 with -w even if -c is given,
  // and absent with -c alone.
  const ArgumentsCase cases[] = {
      {{"a.ada"}, {"-r={ARG}", "-l2", "a.ada", "{TEMP}/"}, {"@{ARG},{PAL},"}, {"{PAL},,"}},
      // -c lets td_syntax keep its default detail level; -v reaches td_syntax only.
      {{"-c", "-v", "a.ada", "out"},
       {"-r={ARG}", "-v", "a.ada", "{TEMP}/"},
       {"@{ARG},{PAL},"},
       {"{PAL},out,"}},
      {{"-t", "@list", "out"},
       {"-r={ARG}", "-l2", "@list", "{TEMP}/"},
       {"@{ARG},{PAL},t,"},
       {"{PAL},out,t,"}},
      // depdia's flags go nowhere in the default chain; a second -i= replaces the first.
      {{"-i=Zoom.ZOM", "-i=my.ini", "-z=Zoom.ZOM", "-u", "-n", "-s", "-f", "a.ada", "out"},
       {"-r={ARG}", "-l2", "a.ada", "{TEMP}/"},
       {"@{ARG},{PAL},"},
       {"{PAL},out,i=my.ini,z=Zoom.ZOM,"}},
      {{"-i=my.ini", "-t", "a.ada"},
       {"-r={ARG}", "-l2", "a.ada", "{TEMP}/"},
       {"@{ARG},{PAL},t,"},
       {"{PAL},,i=my.ini,t,"}},
      // An option word counts as its letter; after the input comes the output, whatever it
      // looks like, and names keep their case.
      {{"-verbose", "-tx", "-cc", "A.Ada", "-v", "ignored"},
       {"-r={ARG}", "-v", "A.Ada", "{TEMP}/"},
       {"@{ARG},{PAL},t,"},
       {"{PAL},-v,t,"}},
      {{"-w", "a.ada"}, {"-r={ARG}", "-l1", "a.ada", "{TEMP}/"}, {}, {"@{ARG},,"}},
      {{"-w", "-c", "-t", "-u", "-f", "a.ada", "out"},
       {"-r={ARG}", "-l1", "a.ada", "{TEMP}/"},
       {},
       {"@{ARG},out,t,u,f,"}},
      {{"-n", "-w", "-s", "-z=Zoom.ZOM", "-i=my.ini", "-v", "@Sources.LST", "Out.BDE"},
       {"-r={ARG}", "-v", "-l1", "@Sources.LST", "{TEMP}/"},
       {},
       {"@{ARG},Out.BDE,i=my.ini,z=Zoom.ZOM,n,s,"}},
      {{"-w", "-u", "-n", "-s", "-f", "-t", "a.ada"},
       {"-r={ARG}", "-l1", "a.ada", "{TEMP}/"},
       {},
       {"@{ARG},,t,u,n,s,f,"}},
  };
  for (const ArgumentsCase& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    Sandbox sandbox;
    // Both files must exist, since a missing ini or zoom file stops chainrun before any child is
    // started.
    write_file(sandbox.work / "my.ini", "ini.");
    write_file(sandbox.work / "Zoom.ZOM", "zoom.");
    RunResult result = sandbox.run(c.arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::vector<Invocation> all = sandbox.invocations();
    // The chain is read from the expectation, not from the arguments, so an option that wrongly
    // switched the chain shows up as a mismatch of names.
    bool structure = !c.unitbank.empty();
    std::vector<std::string> names{"td_syntax"};
    if (structure) names.push_back("unitbank");
    names.push_back(structure ? "strudia" : "depdia");
    // An ASSERT, because the lines below index the invocations by position and would read past the
    // end if a child were missing.
    ASSERT_EQ(sandbox.invoked_names(), names);
    // Expansion has to wait until here: the argument file's name depends on the process number of
    // the run and is known only from the log.
    auto expanded = [&](const std::vector<std::string>& parts) {
      std::vector<std::string> out;
      for (const std::string& part : parts) out.push_back(expand(part, sandbox));
      return out;
    };
    EXPECT_EQ(all[0].arguments, expanded(c.td_syntax));
    if (structure) { EXPECT_EQ(all[1].arguments, expanded(c.unitbank)); }
    EXPECT_EQ(all.back().arguments, expanded(c.generator));
    EXPECT_TRUE(listing(sandbox.temp).empty());
  }
}

struct OutputCase {
  std::string name;
  // Puts the output's place into the state to be tested; it runs before the listing is taken, so
  // what it makes counts as already there.
  std::function<void(const Sandbox&)> prepare;
  // Whether chainrun goes on to its children with this output or stops with status 1.
  bool accepted;
};

TEST(ChainrunCommandLine, OutputCheckChangesNothingAndNeverWritesThroughLinks) {
  // The refused rows are things a plain open for writing could follow, block on or write into:
  // links would lead to another file, and opening a pipe for writing waits until someone reads it.
  // That is why check_output opens an existing path only after path_kind has called it regular.
  const OutputCase cases[] = {
      {"old.bde", [](const Sandbox& s) { write_file(s.work / "old.bde", "old"); }, true},
      {"new.bde", [](const Sandbox&) {}, true},
      {"outdir", [](const Sandbox& s) { fs::create_directory(s.work / "outdir"); }, false},
      {"link.bde",
       [](const Sandbox& s) {
         write_file(s.work / "target.bde", "target");
         // The link's text is relative, so it resolves against the directory that holds the link,
         // not against the directory the test runs in.
         fs::create_symlink("target.bde", s.work / "link.bde");
       },
       false},
      {"dangling.bde",
       [](const Sandbox& s) { fs::create_symlink("nowhere.bde", s.work / "dangling.bde"); }, false},
      {"pipe.bde", [](const Sandbox& s) { ::mkfifo((s.work / "pipe.bde").c_str(), 0644); }, false},
      {"/dev/null", [](const Sandbox&) {}, false},
      {"no_such_dir/out.bde", [](const Sandbox&) {}, false},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    c.prepare(sandbox);
    // Taken after prepare and before the run, so any difference afterwards is chainrun's doing.
    std::vector<std::string> before = listing(sandbox.work);
    RunResult result = sandbox.run({"a.ada", c.name});
    if (c.accepted) {
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
      ASSERT_FALSE(sandbox.invocations().empty());
      // An existing output stays as it was for the generator to replace; none is made.
      EXPECT_EQ(sandbox.invocations()[0].has_file_ending("/" + c.name), !before.empty());
      // For new.bde the check creates the file and removes it again; equal listings show that the
      // trial file is gone. The stub generators write no output that could hide this.
      EXPECT_EQ(listing(sandbox.work), before);
      if (!before.empty()) { EXPECT_EQ(read_file(sandbox.work / c.name), "old"); }
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "chainrun: Cannot write to specified output file\n");
      EXPECT_TRUE(sandbox.invocations().empty());
      EXPECT_EQ(listing(sandbox.work), before);
    }
  }
  // The loop compares only names for the refused rows, which would miss a target emptied through
  // its link. This run repeats the link case and looks at the target's content.
  Sandbox sandbox;
  write_file(sandbox.work / "target.bde", "target");
  fs::create_symlink("target.bde", sandbox.work / "link.bde");
  sandbox.run({"a.ada", "link.bde"});
  EXPECT_EQ(read_file(sandbox.work / "target.bde"), "target");
}

// An output that is the same file as something the chain reads would be destroyed by the
// generator: refused before any child starts, whatever name or link reaches the file.
TEST(ChainrunCommandLine, AnOutputThatIsAnInputIsRefused) {
  // The last argument of each row is the output. The rows reach the same file by equal text, by
  // another spelling of the path, by a symbolic link, by a hard link and through the names in a
  // list, so comparing path texts would not be enough; output_is_an_input compares file
  // identities.
  const std::vector<std::string> cases[] = {
      {"b.ada", "b.ada"},
      {"b.ada", "./b.ada"},
      {"blink.ada", "b.ada"},
      {"hard.ada", "b.ada"},
      {"@list", "list"},
      {"@list", "src/c.ada"},
      {"@list", "b.ada"},
      {"-i=my.ini", "a.ada", "my.ini"},
      {"-z=my.zom", "a.ada", "my.zom"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(joined(arguments));
    Sandbox sandbox;
    write_file(sandbox.work / "a.ada", "package A is end A;");
    write_file(sandbox.work / "b.ada", "package B is end B;");
    fs::create_directory(sandbox.work / "src");
    write_file(sandbox.work / "src/c.ada", "package C is end C;");
    // Two blanks and a line break separate the names, so the rows for src/c.ada and b.ada also
    // check that runs of blank characters are skipped and that names after the first are looked
    // at.
    write_file(sandbox.work / "list", "a.ada  src/c.ada\nb.ada\n");
    write_file(sandbox.work / "my.ini", "ini.");
    write_file(sandbox.work / "my.zom", "zoom.");
    fs::create_symlink("b.ada", sandbox.work / "blink.ada");
    // A hard link is an equal second name of the file, with nothing in the path that betrays it;
    // only the identity shows that hard.ada and b.ada are one file.
    fs::create_hard_link(sandbox.work / "b.ada", sandbox.work / "hard.ada");
    RunResult result = sandbox.run(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "chainrun: Cannot write to specified output file\n");
    EXPECT_TRUE(sandbox.invocations().empty());
    EXPECT_TRUE(listing(sandbox.temp).empty());
    // Contents are compared because a file opened with truncation would keep its name but lose its
    // text.
    EXPECT_EQ(read_file(sandbox.work / "b.ada"), "package B is end B;");
    EXPECT_EQ(read_file(sandbox.work / "src/c.ada"), "package C is end C;");
    EXPECT_EQ(read_file(sandbox.work / "list"), "a.ada  src/c.ada\nb.ada\n");
    EXPECT_EQ(read_file(sandbox.work / "my.ini"), "ini.");
  }
  // The swapped command line: the output names an Ada source, the input a missing file.
  Sandbox sandbox;
  // This run is accepted: out.bde does not exist, so it has no identity that could equal that of
  // c.ada, and chainrun leaves a missing input for td_syntax to find. The output check opens c.ada
  // for writing, so its text must come through unchanged.
  write_file(sandbox.work / "c.ada", "package C is end C;");
  EXPECT_EQ(sandbox.run({"out.bde", "c.ada"}).status, 0);
  EXPECT_EQ(read_file(sandbox.work / "c.ada"), "package C is end C;");
}

// A comma inside a field of a comma argument list would split it into fields (flags, an ini
// file) that the user never gave.
TEST(ChainrunCommandLine, NamesHoldingACommaAreRefusedBeforeAnyChild) {
  // Local to this test; the message may hold {ROOT}, which is known only once the sandbox exists.
  struct CommaCase {
    std::vector<std::string> arguments;
    std::string temp;  // TEMP, relative to the sandbox; "" for its own temp/
    std::string message;
  };
  // Without the refusal, the first output would give strudia the list "{PAL},out,t,i=evil.ini,",
  // which is exactly what -t and -i=evil.ini with the output "out" would produce.
  const CommaCase cases[] = {
      {{"a.ada", "out,t,i=evil.ini"},
       "",
       "chainrun: The output file name holds a comma: out,t,i=evil.ini\n"},
      {{"-i=a,b.ini", "a.ada"}, "", "chainrun: The ini file name holds a comma: a,b.ini\n"},
      {{"-z=a,b.zom", "a.ada"}, "", "chainrun: The zoom file name holds a comma: a,b.zom\n"},
      {{"a.ada", "out.bde"},
       "scratch/a,b",
       "chainrun: The temporary directory holds a comma: {ROOT}/scratch/a,b/\n"},
  };
  for (const CommaCase& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    Sandbox sandbox;
    // Files with these names exist, so a missing file cannot be the reason for the refusal.
    write_file(sandbox.work / "a,b.ini", "ini.");
    write_file(sandbox.work / "a,b.zom", "zoom.");
    if (!c.temp.empty()) {
      // The directory is made before the run, so only its comma can make chainrun refuse it.
      fs::create_directories(sandbox.root() / c.temp);
      sandbox.env["TEMP"] = (sandbox.root() / c.temp).string();
    }
    std::vector<std::string> before = listing(sandbox.work);
    RunResult result = sandbox.run(c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, expand(c.message, sandbox));
    EXPECT_TRUE(sandbox.invocations().empty());
    EXPECT_EQ(listing(sandbox.work), before);
    // The comma is found before make_temporary_names creates anything, so the directory stays
    // empty.
    if (!c.temp.empty()) { EXPECT_TRUE(listing(sandbox.root() / c.temp).empty()); }
  }
  // With -r the temporary directory is not used, so a comma in it does not matter.
  Sandbox sandbox;
  // The directory does not exist as well, so status 0 shows that temporary_prefix did not even
  // consult it.
  sandbox.env["TEMP"] = "/no/such,dir";
  EXPECT_EQ(sandbox.run({"-r", "a.ada"}).status, 0);
}

// ---------------------------------------------------------------- temporary names

struct PrefixCase {
  std::string label;
  std::map<std::string, std::string> env;  // a value "-" unsets the variable
  std::vector<std::string> options;
  std::string directory;  // where the temporary files go; "" for the current directory
};

TEST(ChainrunTemporaryNames, ComeFromTempThenTmpThenTheCurrentDirectory) {
  // Has capitals and a dot, so a change of case or an extension cut at the wrong dot would lead to
  // another path.
  const std::string mixed = "Mixed.Case/Tmp";
  // An unset TEMP and an empty one both fall through to TMP. The row "neither" removes only TEMP,
  // which relies on the sandbox not setting TMP. Whatever its source, a directory gets exactly one
  // final slash: "{TEMP}" and "{TEMP}/" give the same prefix.
  const PrefixCase cases[] = {
      {"TEMP without final slash", {}, {}, "{TEMP}/"},
      {"TEMP with final slash", {{"TEMP", "{TEMP}/"}}, {}, "{TEMP}/"},
      {"TMP when TEMP is unset", {{"TEMP", "-"}, {"TMP", "{TEMP}"}}, {}, "{TEMP}/"},
      {"TMP when TEMP is empty", {{"TEMP", ""}, {"TMP", "{TEMP}"}}, {}, "{TEMP}/"},
      {"TEMP in mixed case", {{"TEMP", "{ROOT}/" + mixed}}, {}, "{ROOT}/" + mixed + "/"},
      {"neither", {{"TEMP", "-"}}, {}, ""},
      {"-r", {}, {"-r"}, ""},
  };
  for (const PrefixCase& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox sandbox;
    fs::create_directories(sandbox.root() / mixed);
    // The stubs report files from the directories in this colon-separated list, so the extra one
    // is appended rather than put in place of the others.
    sandbox.env["CHAIN_STUB_WATCH"] += ":" + (sandbox.root() / mixed).string();
    for (const auto& [key, value] : c.env) {
      // Erasing the variable differs from setting it to empty text, and separate rows test the
      // two.
      if (value == "-") sandbox.env.erase(key);
      else sandbox.env[key] = expand(value, sandbox);
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back("a.ada");
    RunResult result = sandbox.run(arguments);
    EXPECT_EQ(result.status, 0);
    std::string directory = expand(c.directory, sandbox);
    std::string arg = argument_file_of(sandbox);
    EXPECT_TRUE(is_argument_file_in(arg, directory)) << arg;
    // The prefix is passed to td_syntax as its last argument, apart from the argument file's name,
    // which already contains it.
    std::vector<std::string> expected{"-r=" + arg, "-l2", "a.ada"};
    if (!directory.empty()) expected.push_back(directory);  // an empty one passes nothing
    EXPECT_EQ(sandbox.invocations()[0].arguments, expected);
    EXPECT_EQ(sandbox.invocations()[0].files.size(), 1u) << "only the reserved argument file";
    // With -r the files stay in the current directory after the run, so an empty listing is
    // expected only without options. That includes the row "neither", which also uses the current
    // directory but cleans up.
    if (c.options.empty()) {
      EXPECT_EQ(listing(sandbox.work), std::vector<std::string>{});
      EXPECT_EQ(listing(sandbox.root() / mixed), std::vector<std::string>{});
    }
  }
}

TEST(ChainrunTemporaryNames, LongTemporaryDirectoryAndLongListedNamesWork) {
  Sandbox sandbox;
  fs::path deep = sandbox.temp;
  // Eight levels of 120 characters and a slash each add 968 characters to the path, while each
  // single name stays below the usual limit of 255.
  for (int i = 0; i < 8; ++i) deep /= std::string(120, static_cast<char>('a' + i));
  fs::create_directories(deep);
  sandbox.env["TEMP"] = deep.string();
  // Replaces the watch list, so the file counts below concern the deep directory alone.
  sandbox.env["CHAIN_STUB_WATCH"] = deep.string();
  RunResult result = sandbox.run({"a.ada", "out"});
  EXPECT_EQ(result.status, 0);
  std::vector<Invocation> all = sandbox.invocations();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].files.size(), 3u);  // the argument file and two parse files
  // Shows that the stub saw names of over 1000 characters at full length, so no fixed buffer cut
  // them on the way.
  EXPECT_GT(all[1].files[0].size(), 1000u);
  EXPECT_EQ(all[2].files.size(), 2u);  // the parse files are gone before strudia
  EXPECT_TRUE(listing(deep).empty());
}

// ---------------------------------------------------------------- deletion timing

TEST(ChainrunDeletion, DefaultChainDeletesParseFilesBeforeStrudiaAndTheRestAtTheEnd) {
  // Each child logs the files it finds when it starts, so the three logs are snapshots between the
  // steps and show when a deletion happened, not just that it did.
  Sandbox sandbox;
  RunResult result = sandbox.run({"a.ada", "out"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "\n\n\n");  // a line break before each child
  EXPECT_EQ(result.err, "");
  std::vector<Invocation> all = sandbox.invocations();
  ASSERT_EQ(all.size(), 3u);
  std::string arg = argument_file_of(sandbox);
  std::string pal = expand("{PAL}", sandbox);
  // chainrun creates the argument file before td_syntax starts, to reserve its name; the parse
  // files do not exist yet.
  EXPECT_EQ(all[0].files, std::vector<std::string>{arg});
  ASSERT_EQ(all[1].files.size(), 3u);
  EXPECT_TRUE(all[1].files[0].ends_with("_1.par"));
  EXPECT_TRUE(all[1].files[1].ends_with("_2.par"));
  // The library file has appeared and the parse files are gone, so they were deleted after
  // unitbank ended and before strudia began.
  EXPECT_EQ(all[2].files, (std::vector<std::string>{arg, pal}));
  EXPECT_TRUE(listing(sandbox.temp).empty());
  // Not even "out" is here: the trial file of the output check was removed and the stub strudia
  // makes no diagram.
  EXPECT_TRUE(listing(sandbox.work).empty());
}

TEST(ChainrunDeletion, WithDependencyChainKeepsParseFilesUntilTheEnd) {
  Sandbox sandbox;
  RunResult result = sandbox.run({"-w", "a.ada", "out"});
  EXPECT_EQ(result.status, 0);
  // One line break for each of the two children; the default chain has three.
  EXPECT_EQ(result.out, "\n\n");
  std::vector<Invocation> all = sandbox.invocations();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].files.size(), 3u);  // the argument file and both parse files
  // make_temporary_names picks a library name in both chains, but unitbank, which makes that file,
  // does not run in this one.
  EXPECT_FALSE(all[1].has_file_ending(".PAL"));
  EXPECT_TRUE(listing(sandbox.temp).empty());
}

TEST(ChainrunDeletion, KeepTemporariesLeavesEverythingInTheCurrentDirectory) {
  // Empty text stands for the default chain, and in the inner loop for a run without failure.
  for (std::string chain : {"", "-w"}) {
    for (std::string failure : {"", "exit=254"}) {
      SCOPED_TRACE(chain + " " + failure);
      Sandbox sandbox;
      // The failure goes to the last child of the chain, so all the temporary files have been made
      // by then and the count of those left is the same with and without it.
      sandbox.behave(chain.empty() ? "strudia" : "depdia", failure);
      std::vector<std::string> arguments{"-r", "a.ada"};
      // The option goes to the front because everything after the input file is taken as a name.
      if (!chain.empty()) arguments.insert(arguments.begin(), chain);
      RunResult result = sandbox.run(arguments);
      EXPECT_EQ(result.status, failure.empty() ? 0 : 254);
      EXPECT_EQ(result.err, failure.empty() ? "" : press_key);
      std::vector<std::string> left = listing(sandbox.work);
      // Two parse files and the argument file in both chains, and the library file in the default
      // one.
      ASSERT_EQ(left.size(), chain.empty() ? 4u : 3u);
      EXPECT_TRUE(left[0].ends_with("_1.par") && left[1].ends_with("_2.par"));
      EXPECT_EQ(left[2], argument_file_of(sandbox));  // relative: the current directory
      if (chain.empty()) { EXPECT_EQ(left[3], expand("{PAL}", sandbox)); }
      // With -r even the default chain skips its deletion before strudia, so the last child still
      // finds the parse files.
      EXPECT_TRUE(sandbox.invocations().back().has_file_ending("_1.par"));
      EXPECT_TRUE(listing(sandbox.temp).empty());
    }
  }
}

// The parse files are known to chainrun only through the argument file, so that file has to be
// read before it is deleted.
TEST(ChainrunDeletion, ArgumentFileThatCannotBeDeletedAtTheEndGivesStatus255) {
  Sandbox sandbox;
  // Removes the file while the chain is running; unitbank and strudia still succeed, so the status
  // can only come from the cleanup.
  sandbox.behave("unitbank", "remove-argument-file");
  RunResult result = sandbox.run({"a.ada"});
  EXPECT_EQ(result.status, 255);
  // No child failed, so there is neither a message nor a wait for a key, unlike in the failure
  // cases below.
  EXPECT_EQ(result.err, "");
  // With the list gone the parse files cannot be found; the library file is deleted.
  std::vector<std::string> left = listing(sandbox.temp);
  // Exactly two are left; a library file that had been missed would make three.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[0].ends_with(".par") && left[1].ends_with(".par"));
}

// ---------------------------------------------------------------- failures

struct FailureCase {
  std::string label;
  std::vector<std::string> options;
  // The child that misbehaves and the blank-separated words that tell its stub how.
  std::string child, words;
  int status;
  std::vector<std::string> ran;
};

TEST(ChainrunFailure, AChildThatFailsStopsTheChainWithItsStatusAfterCleanup) {
  const std::vector<std::string> td{"td_syntax"}, td_ub{"td_syntax", "unitbank"},
      all{"td_syntax", "unitbank", "strudia"}, dep{"td_syntax", "depdia"};
  // An exit status is passed on unchanged, and a death by signal gives 128 plus its number: 9
  // gives 137, 15 gives 143 and Ctrl-C, signal 2, gives 130. A child that catches Ctrl-C and exits
  // with 1 counts as an ordinary failure. The rows without parse files or library check that
  // cleanup copes with files that were never made.
  const FailureCase cases[] = {
      {"syntax error", {}, "td_syntax", "exit=254", 254, td},
      {"td_syntax killed", {}, "td_syntax", "signal=9", 137, td},
      {"td_syntax lists nothing", {}, "td_syntax", "parse-files=0 exit=254", 254, td},
      {"unitbank file error", {}, "unitbank", "exit=3", 3, td_ub},
      {"unitbank leaves no library", {}, "unitbank", "no-library exit=254", 254, td_ub},
      {"strudia fails", {}, "strudia", "exit=254", 254, all},
      {"strudia terminated", {"-c"}, "strudia", "signal=15", 143, all},
      {"depdia fails", {"-w"}, "depdia", "exit=254", 254, dep},
      // Ctrl-C while a child runs: the child ends by it (or, like td_syntax, with status 1).
      {"Ctrl-C in td_syntax", {}, "td_syntax", "interrupt", 130, td},
      {"Ctrl-C caught by td_syntax", {}, "td_syntax", "catch-interrupt interrupt", 1, td},
      {"Ctrl-C in unitbank", {}, "unitbank", "interrupt", 130, td_ub},
      {"Ctrl-C in depdia", {"-w"}, "depdia", "interrupt", 130, dep},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox sandbox;
    sandbox.behave(c.child, c.words);
    std::vector<std::string> arguments = c.options;
    // The names follow the options, since reading of options stops at the first argument without a
    // dash.
    arguments.insert(arguments.end(), {"a.ada", "out"});
    RunResult result = sandbox.run(arguments);
    EXPECT_EQ(result.status, c.status);
    // The key prompt is all that chainrun adds itself, also after Ctrl-C; the child's own failure
    // gets no further message.
    EXPECT_EQ(result.err, press_key);
    EXPECT_EQ(sandbox.invoked_names(), c.ran);
    EXPECT_TRUE(listing(sandbox.temp).empty());
    EXPECT_TRUE(listing(sandbox.work).empty());
  }
}

struct StartCase {
  std::string label;
  std::vector<std::string> options;
  std::string child;
  std::string replacement;  // what lies at the child's place: nothing, or a file of this text
  // The system's text for the error, which chainrun puts after the child's name.
  std::string system_text;
  std::vector<std::string> ran;
};

TEST(ChainrunFailure, AChildThatCannotBeStartedStopsTheChainWithStatusOne) {
  // Each ran list ends just before the child that cannot start: chainrun does not check the
  // programs in advance, so the earlier ones have already run and left files to clean up.
  const StartCase cases[] = {
      {"td_syntax missing", {}, "td_syntax", "", "No such file or directory", {}},
      {"unitbank missing", {}, "unitbank", "", "No such file or directory", {"td_syntax"}},
      {"strudia missing",
       {},
       "strudia",
       "",
       "No such file or directory",
       {"td_syntax", "unitbank"}},
      {"depdia missing", {"-w"}, "depdia", "", "No such file or directory", {"td_syntax"}},
      {"strudia not a program",
       {},
       "strudia",
       "not a program\n",
       "Exec format error",
       {"td_syntax", "unitbank"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox sandbox;
    sandbox.remove_program(c.child);
    if (!c.replacement.empty()) {
      write_file(sandbox.bin / c.child, c.replacement);
      // Without execute permission the start would fail with "Permission denied" instead. The text
      // has no program header and no #! line, which gives "Exec format error".
      fs::permissions(sandbox.bin / c.child, fs::perms::owner_all);
    }
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"a.ada", "out"});
    RunResult result = sandbox.run(arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "chainrun: Cannot spawn " + c.child + ": " + c.system_text + "\n" + press_key);
    EXPECT_EQ(sandbox.invoked_names(), c.ran);
    // The files of the children that did run must be gone although the chain broke at the start of
    // the next.
    EXPECT_TRUE(listing(sandbox.temp).empty());
  }
}

// ---------------------------------------------------------------- finding the children

struct LookupCase {
  std::string label;
  std::vector<std::string> places;  // where td_syntax lies: "bin", "alt", "work"
  std::string path;  // PATH, with {ROOT} for the sandbox
  std::string found;  // where it runs from; "" when it cannot be started
};

TEST(ChainrunLookup, OwnDirectoryFirstThenPathAndTheCurrentDirectoryOnlyWhenPathNamesIt) {
  // chainrun's own directory comes before PATH, then the entries count from left to right. An
  // empty entry, here made by the final colon of "{ROOT}/alt:", means the current directory just
  // as "." does.
  const LookupCase cases[] = {
      {"own directory wins", {"bin", "alt"}, "{ROOT}/alt", "bin"},
      {"along PATH", {"alt"}, "{ROOT}/none:{ROOT}/alt/", "alt"},
      {"current directory not searched", {"work"}, "{ROOT}/alt", ""},
      {"current directory named by .", {"work"}, "{ROOT}/alt:.", "work"},
      {"current directory named by an empty entry", {"work"}, "{ROOT}/alt:", "work"},
      {"earlier PATH entry wins", {"alt", "work"}, ".:{ROOT}/alt", "work"},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox sandbox;
    fs::create_directory(sandbox.root() / "alt");
    // The sandbox starts with td_syntax in bin; it is taken away so that each row alone decides
    // where the program lies. The other children stay in bin, which lets the chain finish once
    // td_syntax is found.
    sandbox.remove_program("td_syntax");
    for (const std::string& place : c.places)
      Sandbox::install(CHAIN_STUB_PROGRAM, sandbox.root() / place / "td_syntax");
    sandbox.env["PATH"] = expand(c.path, sandbox);
    sandbox.env["CHAIN_STUB_WATCH"] = sandbox.temp.string();
    RunResult result = sandbox.run({"a.ada"});
    if (c.found.empty()) {
      EXPECT_EQ(result.status, 1);
      EXPECT_TRUE(sandbox.invocations().empty());
    } else {
      EXPECT_EQ(result.status, 0);
      ASSERT_FALSE(sandbox.invocations().empty());
      // The stub logs where it was run from. The full path is expected even when the program was
      // found through "." or an empty entry.
      EXPECT_EQ(sandbox.invocations()[0].program,
                (sandbox.root() / c.found / "td_syntax").string());
    }
  }
}

// ---------------------------------------------------------------- the key wait

TEST(ChainrunKeyWait, ReadsOneKeyFromTheTerminalWithoutEcho) {
  // The master end plays the keyboard and the screen; chainrun gets the slave end as its terminal.
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  char name[256];
  ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
  Sandbox sandbox;
  // A missing first child is the shortest way to the key wait.
  sandbox.remove_program("td_syntax");
  // Unlike run, start returns while chainrun is still going, which lets the test type a key before
  // it collects the result.
  Child chainrun = sandbox.start({"a.ada"}, name);
  // Wait until chainrun has put the terminal into single-key mode, then type a key.
  termios mode{};
  // Bounds the wait, so a chainrun that does not change the mode makes the test fail instead of
  // hang.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The mode belongs to the terminal and not to a process, so the test sees chainrun's change
  // through its own slave descriptor.
  while (::tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ICANON) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Also fails when the loop ended by its deadline, since ICANON is then still set.
  EXPECT_FALSE(mode.c_lflag & (ICANON | ECHO));
  // One character without a line break is enough only outside canonical mode; in it, the terminal
  // would hold the key back until the line was complete.
  ASSERT_EQ(::write(master, "k", 1), 1);
  RunResult result = chainrun.wait();
  EXPECT_EQ(result.status, 1);
  // Only the end is compared, because the message about the child that could not be started comes
  // first.
  EXPECT_TRUE(result.err.ends_with(press_key));
  // The test has kept its slave end open, so the mode can still be read after chainrun has ended.
  ASSERT_EQ(::tcgetattr(slave, &mode), 0);
  EXPECT_TRUE(mode.c_lflag & ICANON);  // the terminal is left as it was
  EXPECT_TRUE(mode.c_lflag & ECHO);
  // The master is made non-blocking because the expected case is that nothing is there to read,
  // and a blocking read would then wait forever.
  int flags = ::fcntl(master, F_GETFL);
  ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
  char echoed[16];
  // The terminal sends echoed characters back to the master, so an echoed "k" would make this read
  // return 1 or more; with nothing to read it returns -1.
  EXPECT_LE(::read(master, echoed, sizeof echoed), 0) << "the key was echoed";
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace chain_test
