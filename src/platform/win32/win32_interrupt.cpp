// Ctrl-C and Ctrl-Break on Windows: the console calls its control handler
// on a thread of its own, which asks the program's thread to end.
#include <windows.h>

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
    relay_.Stop();
    instance_ = nullptr;
  }

  void Attach(Platform* platform) override { relay_.Attach(platform); }

 private:
  // The console's callback can reach only a static; there is one handler.
  static inline Win32Interrupts* instance_ = nullptr;

  static BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    Win32Interrupts* self = instance_;
    if (self != nullptr && !self->relay_.Relay()) ExitProcess(kExitInterrupted);
    return TRUE;
  }

  InterruptRelay relay_;
};

}  // namespace

std::unique_ptr<InterruptHandler> HandleInterrupts() { return std::make_unique<Win32Interrupts>(); }

}  // namespace platform
