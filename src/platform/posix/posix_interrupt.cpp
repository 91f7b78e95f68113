// SIGINT on POSIX: blocked in every thread and taken by one thread of its
// own with sigwait, so no code runs in a signal handler.
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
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
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      platform_ = nullptr;
    }
    ended_.notify_all();
    pthread_kill(thread_.native_handle(), SIGINT);
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  }

  void Attach(Platform* platform) override {
    std::lock_guard lock(mutex_);
    platform_ = platform;
  }

 private:
  void Run() {
    for (;;) {
      int signal_number = 0;
      if (sigwait(&set_, &signal_number) != 0) continue;
      std::unique_lock lock(mutex_);
      if (stopping_) return;
      if (platform_ != nullptr) {
        platform_->PostMessage([] { throw ProgramEnd{kExitInterrupted}; });
        // The program's thread ends the program, and this object with it,
        // from its next wait; one that reads the terminal is not waiting.
        if (ended_.wait_for(lock, std::chrono::milliseconds(kInterruptGraceMs),
                            [this] { return stopping_; }))
          return;
      }
      EndAtOnce();
    }
  }

  [[noreturn]] void EndAtOnce() {
    if (has_terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &terminal_);
    static constexpr char kSaid[] = "\nquillon: interrupted\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
    _exit(kExitInterrupted);
  }

  sigset_t set_{};
  sigset_t previous_mask_{};
  termios terminal_{};
  bool has_terminal_ = false;
  std::mutex mutex_;
  std::condition_variable ended_;
  Platform* platform_ = nullptr;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<InterruptHandler> HandleInterrupts() { return std::make_unique<PosixInterrupts>(); }

}  // namespace platform
