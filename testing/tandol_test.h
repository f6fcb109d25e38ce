// What the tests of every folder need from the outside world: whole files read and written as
// bytes, scratch directories that remove themselves, and programs run in a directory with their
// output, error output and exit status captured. Programs start without a shell, so that
// arguments need no quoting.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tandol_test {

namespace fs = std::filesystem;

// The whole file as bytes; empty when it cannot be read.
inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file by the bytes of the text.
inline void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A fresh directory under the temporary directory, removed with all in it when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "tandol-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a scratch directory " + pattern + ": " +
                               std::strerror(errno));
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The file of a program of the project's build.
inline fs::path built_program(const std::string& name) { return fs::path(TANDOL_BIN_DIR) / name; }

struct RunResult {
  int status = -1;  // the exit status, or 1000 + the number of the signal that ended the run
  std::string out, err;
};

// How to start a program. It runs in a process group of its own, so that a signal to the group
// reaches whatever it starts in turn, and never the test.
struct Command {
  std::vector<std::string> argv;  // argv[0]: a path, or a name looked up along PATH
  fs::path program;  // when set, the file started in place of argv[0], which is then just a name
  fs::path dir;  // where it runs; empty for the test's own directory
  fs::path input = "/dev/null";  // what its standard input reads
  std::vector<std::string> env;  // NAME=VALUE, in place of an inherited NAME
  std::vector<std::string> unset;  // inherited names left out; "NAME*": all that begin so
  std::chrono::seconds time_limit{120};  // then it is killed, and the test fails
};

// A started program. Its output and error output collect in pipes that are read only by wait():
// until then a program that writes much blocks, which lets a test catch it in mid-run.
class Child {
 public:
  explicit Child(Command command) : command_(std::move(command)) {
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
      start_error_ = std::strerror(errno);
      for (int fd : {out[0], out[1], err[0], err[1]})
        if (fd >= 0) ::close(fd);
      return;
    }
    std::vector<std::string> environment = environment_of(command_);
    std::vector<char*> argp, envp;
    for (std::string& a : command_.argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, command_.input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (!command_.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, command_.dir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    int error =
        command_.argv.empty()
            ? EINVAL
            : posix_spawnp(&pid_, command_.program.empty() ? argp[0] : command_.program.c_str(),
                           &actions, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    out_fd_ = out[0];
    err_fd_ = err[0];
    if (error != 0) {
      pid_ = -1;
      start_error_ = std::strerror(error);
      close_pipes();
    }
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    close_pipes();
  }
  Child(Child&& other) noexcept
      : command_(std::move(other.command_)),
        pid_(std::exchange(other.pid_, -1)),
        out_fd_(std::exchange(other.out_fd_, -1)),
        err_fd_(std::exchange(other.err_fd_, -1)),
        start_error_(std::move(other.start_error_)) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  Child& operator=(Child&&) = delete;

  // The process id; -1 when the program could not be started.
  pid_t pid() const { return pid_; }

  // Reads the outputs until the program ends (killing its group at the time limit) and gives
  // what it wrote and how it ended. A program that cannot be started gives the status 127, as
  // from a shell, and the reason as its error output.
  RunResult wait() {
    RunResult result;
    if (pid_ <= 0) {
      result.status = 127;
      result.err = "cannot start " + (command_.argv.empty() ? "" : command_.argv[0]) + ": " +
                   start_error_ + "\n";
      return result;
    }
    for (int fd : {out_fd_, err_fd_}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto deadline = std::chrono::steady_clock::now() + command_.time_limit;
    int status = 0;
    bool ended_known = true;
    for (;;) {
      // Once the program has ended, what is still in the pipes is all it wrote; whatever
      // it started may keep them open, so the end of the pipes is not waited for.
      pid_t ended = ::waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) break;
      if (ended < 0 && errno != EINTR) {
        ADD_FAILURE() << "cannot wait for " << command_.argv[0] << ": " << std::strerror(errno);
        ended_known = false;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        ADD_FAILURE() << command_.argv[0] << " did not end within " << command_.time_limit.count()
                      << " s";
        break;
      }
      pollfd fds[2];
      nfds_t count = 0;
      for (int fd : {out_fd_, err_fd_})
        if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
      if (count == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (::poll(fds, count, 5) > 0) {
        drain(out_fd_, result.out);
        drain(err_fd_, result.err);
      }
    }
    pid_ = -1;
    drain(out_fd_, result.out);
    drain(err_fd_, result.err);
    close_pipes();
    if (ended_known)
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return result;
  }

 private:
  // The test's environment without the names the command leaves out or sets, then its own.
  static std::vector<std::string> environment_of(const Command& command) {
    auto named = [](std::string_view name, std::string_view pattern) {
      if (!pattern.ends_with('*')) return name == pattern;
      return name.starts_with(pattern.substr(0, pattern.size() - 1));
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      std::string_view text = *entry;
      std::string_view name = text.substr(0, text.find('='));
      bool dropped = false;
      for (const std::string& pattern : command.unset) dropped = dropped || named(name, pattern);
      for (const std::string& set : command.env)
        dropped = dropped || name == std::string_view(set).substr(0, set.find('='));
      if (!dropped) environment.emplace_back(text);
    }
    environment.insert(environment.end(), command.env.begin(), command.env.end());
    return environment;
  }

  // Appends what the pipe holds now; closes it at its end.
  static void drain(int& fd, std::string& text) {
    char buffer[65536];
    while (fd >= 0) {
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0) {
        ::close(fd);
        fd = -1;
      } else if (errno != EINTR) {
        return;  // nothing more for now
      }
    }
  }

  void close_pipes() {
    for (int* fd : {&out_fd_, &err_fd_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

  Command command_;
  pid_t pid_ = -1;
  int out_fd_ = -1, err_fd_ = -1;
  std::string start_error_;
};

// Runs the command to its end.
inline RunResult run(Command command) { return Child(std::move(command)).wait(); }

// The command that runs the program of the project's build with the arguments in the directory.
inline Command built_command(const fs::path& dir, const std::string& program,
                             const std::vector<std::string>& args) {
  Command command;
  command.argv = {built_program(program).string()};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.dir = dir;
  return command;
}

// Runs argv[0] with the arguments argv[1]... in the directory.
inline RunResult run_in(const fs::path& dir, std::vector<std::string> argv) {
  Command command;
  command.argv = std::move(argv);
  command.dir = dir;
  return run(std::move(command));
}

}  // namespace tandol_test
