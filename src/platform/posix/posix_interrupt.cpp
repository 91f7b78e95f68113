// SIGINT on POSIX: blocked in every thread and taken by one thread of its
// own with sigwait, so no code runs in a signal handler.
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "platform/interrupt.h"

namespace platform {

namespace {

class PosixInterrupts : public InterruptHandler {
 public:
  PosixInterrupts() {
    has_terminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal_) == 0;
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_mask_);
    thread_ = std::thread([this] { Run(); });
  }

  ~PosixInterrupts() override {
    relay_.Stop();
    pthread_kill(thread_.native_handle(), SIGINT);  // wakes the sigwait
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  }

  void Attach(Platform* platform) override { relay_.Attach(platform); }

 private:
  void Run() {
    for (;;) {
      int signal_number = 0;
      if (sigwait(&set_, &signal_number) != 0) continue;
      if (relay_.Relay()) return;
      EndAtOnce();
    }
  }

  // The terminal as it was before any line editing, and the process gone.
  [[noreturn]] void EndAtOnce() {
    if (has_terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_);
    static constexpr char kSaid[] = "\nquillon: interrupted\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
    _exit(kExitInterrupted);
  }

  InterruptRelay relay_;
  sigset_t set_{};
  sigset_t previous_mask_{};
  termios terminal_{};
  bool has_terminal_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<InterruptHandler> HandleInterrupts() { return std::make_unique<PosixInterrupts>(); }

}  // namespace platform
