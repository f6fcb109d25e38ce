// The in-memory platform of td_syntax's tests, current while it lives (the internals that the
// tests call reach it that way), and runs of the program on it. Its files are kept by absolute
// path, relative ones taken against cwd ("/work").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/host.h"
#include "parser/run.h"
#include "platform/memory_platform.h"
#include "platform/signals.h"

namespace td {

class MemoryHost final : public platform::MemoryPlatform {
 public:
  MemoryHost() : in_use_(*this) {}
  ~MemoryHost() override { platform::ClearInterrupt(); }

  // Ctrl-C counts as pressed when the console shows this text.
  void InterruptOn(std::string text) {
    on_out = [text = std::move(text)](std::string_view shown) {
      if (shown.find(text) != std::string_view::npos) platform::RequestInterrupt();
    };
  }

  // Runs td_syntax on this platform with these arguments (the program name is added).
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "td_syntax");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return RunTdSyntax(*this, static_cast<int>(argv.size()), argv.data());
  }

 private:
  platform::ScopedPlatform in_use_;
};

}  // namespace td
