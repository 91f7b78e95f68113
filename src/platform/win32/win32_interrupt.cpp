// Ctrl-C and Ctrl-Break on Windows: the console calls its control handler
// on a thread of its own, which asks the program's thread to end.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/interrupt.h"

namespace platform {

namespace {

class Win32Interrupts : public InterruptHandler {
 public:
  Win32Interrupts() {
    instance_ = this;
    SetConsoleCtrlHandler(&Win32Interrupts::OnControl, TRUE);
  }

  ~Win32Interrupts() override {
    SetConsoleCtrlHandler(&Win32Interrupts::OnControl, FALSE);
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      platform_ = nullptr;
    }
    ended_.notify_all();
    instance_ = nullptr;
  }

  void Attach(Platform* platform) override {
    std::lock_guard lock(mutex_);
    platform_ = platform;
  }

 private:
  // The console's callback can reach only a static; there is one handler.
  static inline Win32Interrupts* instance_ = nullptr;

  static BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (instance_ != nullptr) instance_->Interrupt();
    return TRUE;
  }

  void Interrupt() {
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    if (platform_ != nullptr) {
      platform_->PostMessage([] { throw ProgramEnd{kExitInterrupted}; });
      if (ended_.wait_for(lock, std::chrono::milliseconds(kInterruptGraceMs),
                          [this] { return stopping_; }))
        return;
    }
    ExitProcess(kExitInterrupted);
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  Platform* platform_ = nullptr;
  bool stopping_ = false;
};

}  // namespace

std::unique_ptr<InterruptHandler> HandleInterrupts() { return std::make_unique<Win32Interrupts>(); }

}  // namespace platform
