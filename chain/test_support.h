// Test fixtures of chainrun: scratch directories, and a sandbox that runs the chainrun program
// beside stand-in children (or real ones) and reads back what each child saw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace chain_test {

namespace fs = std::filesystem;

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry of a directory (names only), sorted.
inline std::vector<std::string> listing(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "chainrun-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// One start of a child as the stand-in logged it.
struct Invocation {
    std::string name;
    std::string program;                 // the program file that ran
    std::vector<std::string> arguments;  // without the name
    std::vector<std::string> files;      // present at its start in the watched directories
    bool has_file_ending(const std::string& suffix) const {
        return std::any_of(files.begin(), files.end(),
                           [&](const std::string& f) { return f.ends_with(suffix); });
    }
};

struct RunResult {
    int status = -1;
    std::string out, err;
};

const char* const child_names[] = {"td_syntax", "unitbank", "strudia", "depdia"};

// A directory tree for one chainrun run: bin/ holds chainrun and the children, temp/ is TEMP,
// work/ the current directory. The children are stand-ins unless use_real_program puts a
// built program in place of one.
class Sandbox {
    ScratchDir scratch_;  // first: the paths below are made from it

public:
    Sandbox()
        : bin(scratch_.path() / "bin"), temp(scratch_.path() / "temp"),
          work(scratch_.path() / "work"), log(scratch_.path() / "children.log") {
        for (const fs::path& directory : {bin, temp, work}) fs::create_directories(directory);
        install(fs::path(TANDOL_BIN_DIR) / "chainrun", bin / "chainrun");
        for (const char* name : child_names) install(CHAIN_STUB_PROGRAM, bin / name);
        env["PATH"] = "/usr/bin:/bin";
        env["TEMP"] = temp.string();
        env["CHAIN_STUB_LOG"] = log.string();
        env["CHAIN_STUB_WATCH"] = temp.string() + ":" + work.string();
    }

    const fs::path& root() const { return scratch_.path(); }

    static void install(const fs::path& from, const fs::path& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    // Puts a built program of the project in place of the stand-in.
    void use_real_program(const std::string& name) {
        install(fs::path(TANDOL_BIN_DIR) / name, bin / name);
    }
    void remove_program(const std::string& name) { fs::remove(bin / name); }
    // The words that tell the stand-in of that child what to do (see stubs/chain_stub.cpp).
    void behave(const std::string& name, const std::string& words) {
        env["CHAIN_STUB_" + name] = words;
    }

    // Starts chainrun in work/ in a process group of its own, with standard input from the
    // named file. Returns its process id.
    pid_t start(const std::vector<std::string>& arguments, const std::string& input = "/dev/null") {
        std::vector<std::string> argv{(bin / "chainrun").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            std::string key = text.substr(0, text.find('='));
            if (key == "TEMP" || key == "TMP" || key == "PATH" || key.starts_with("CHAIN_STUB_"))
                continue;
            environment.push_back(text);
        }
        for (const auto& [key, value] : env) environment.push_back(key + "=" + value);

        std::vector<char*> argp, envp;
        for (std::string& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_file().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_file().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        pid_t pid = -1;
        int error = posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (error) throw std::runtime_error("cannot start chainrun");
        return pid;
    }

    // Waits for the run (killing it after a time limit, so that no test hangs).
    RunResult finish(pid_t pid) {
        RunResult result;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(-pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "chainrun did not end";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        result.out = read_text(out_file());
        result.err = read_text(err_file());
        return result;
    }

    RunResult run(const std::vector<std::string>& arguments) { return finish(start(arguments)); }

    // The children started so far, in order.
    std::vector<Invocation> invocations() const {
        std::vector<Invocation> all;
        std::istringstream in(read_text(log));
        std::string line;
        while (std::getline(in, line)) {
            std::string word = line.substr(0, line.find(' '));
            std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
            if (word == "run") all.push_back(Invocation{rest, {}, {}, {}});
            else if (all.empty()) continue;
            else if (word == "exe") all.back().program = rest;
            else if (word == "arg") all.back().arguments.push_back(rest);
            else if (word == "file") all.back().files.push_back(rest);
        }
        return all;
    }

    std::vector<std::string> invoked_names() const {
        std::vector<std::string> names;
        for (const Invocation& invocation : invocations()) names.push_back(invocation.name);
        return names;
    }

    std::map<std::string, std::string> env;
    const fs::path bin, temp, work, log;

private:
    std::string out_file() const { return (scratch_.path() / "stdout").string(); }
    std::string err_file() const { return (scratch_.path() / "stderr").string(); }
};

}  // namespace chain_test
