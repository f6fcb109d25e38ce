#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Atomic, not only volatile: the writer thread of td_syntax polls it too. Lock-free, so the
// handler may set it.
std::atomic<int> g_interrupt{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
  const int saved = errno;
  g_interrupt.store(1, std::memory_order_relaxed);
  errno = saved;
}

// The registered files: a list the handler walks without allocating. Nodes change only while
// the ending signals are blocked, so the handler never sees one half made.
struct Node {
  char* path;
  Node* next;
};
std::atomic<Node*> g_files{nullptr};
std::atomic<void (*)()> g_hook{nullptr};
volatile sig_atomic_t g_end_by_signal = 0;

extern "C" void OnEndingSignal(int signal) {
  if (void (*hook)() = g_hook.load()) hook();
  for (Node* n = g_files.load(); n != nullptr; n = n->next) ::unlink(n->path);
  if (g_end_by_signal) {
    // The signal is blocked while its handler runs: with the default action back, it ends the
    // process as soon as it is let through.
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }
  ::_exit(128 + signal);
}

void SetAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int blocked : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns, and the run notices
  ::sigaction(signal, &action, nullptr);
}

volatile sig_atomic_t g_ending = 0;
volatile sig_atomic_t g_forward_to = 0;

extern "C" void OnEndingFlag(int signal) {
  g_ending = signal;
  if (g_forward_to > 0) ::kill(static_cast<pid_t>(g_forward_to), signal);
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&set, s);
  ::sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void InstallInterruptHandler() { SetAction(SIGINT, OnInterrupt); }
bool InterruptPending() { return g_interrupt.load(std::memory_order_relaxed) != 0; }
void RequestInterrupt() { g_interrupt.store(1, std::memory_order_relaxed); }
void ClearInterrupt() { g_interrupt.store(0, std::memory_order_relaxed); }

void InstallEndingHandlers(bool with_interrupt, EndBy end_by) {
  g_end_by_signal = end_by == EndBy::kSignal;
  for (int s : {SIGTERM, SIGHUP, SIGPIPE}) SetAction(s, OnEndingSignal);
  if (with_interrupt) SetAction(SIGINT, OnEndingSignal);
}

void InstallEndingFlags() {
  for (int s : {SIGTERM, SIGHUP, SIGPIPE}) SetAction(s, OnEndingFlag);
}

int EndingSignal() { return g_ending; }

void SetEndingHook(void (*hook)()) { g_hook.store(hook); }

void ForwardEndingSignalsTo(int pid) { g_forward_to = pid; }

void PartialFile::Set(const std::string& path) {
  Clear();
  auto* node = new Node{new char[path.size() + 1], nullptr};
  std::memcpy(node->path, path.c_str(), path.size() + 1);
  SignalsHeld held;
  node->next = g_files.load();
  g_files.store(node);
  node_ = node;
}

void PartialFile::Clear() {
  if (node_ == nullptr) return;
  auto* node = static_cast<Node*>(node_);
  {
    SignalsHeld held;
    Node* n = g_files.load();
    if (n == node) {
      g_files.store(node->next);
    } else {
      while (n != nullptr && n->next != node) n = n->next;
      if (n != nullptr) n->next = node->next;
    }
  }
  delete[] node->path;
  delete node;
  node_ = nullptr;
}

}  // namespace platform
