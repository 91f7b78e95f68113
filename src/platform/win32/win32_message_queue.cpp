// The Win32 platform's message queue: messages posted from any thread wake
// the program's thread through an event; while it waits, the thread also
// handles the window messages of its own windows (dialogs, automation).
#include <algorithm>

#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

void DispatchWindowMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

void Win32Platform::PostMessage(Message message) { PostMessageAt(TickCount(), std::move(message)); }

void Win32Platform::PostMessageAt(Tick due, Message message) {
  queue_.Post(due, std::move(message));
  SetEvent(wake_event_);
}

bool Win32Platform::DeliverDue() {
  return queue_.DeliverDue([this] { return TickCount(); });
}

bool Win32Platform::WaitForMessages(std::optional<Tick> deadline) {
  for (;;) {
    if (DeliverDue()) return true;
    const std::optional<Tick> wake = queue_.NextWake(deadline);
    const Tick now = TickCount();
    if (deadline && now >= *deadline) return false;
    DWORD timeout = INFINITE;
    if (wake) {
      if (*wake <= now) continue;  // became due meanwhile
      if (options_.clock) {
        // On a manual clock the time to the wake passes at once.
        DispatchWindowMessages();
        options_.clock->AdvanceTo(*wake);
        continue;
      }
      timeout = static_cast<DWORD>(std::min<Tick>(*wake - now, INFINITE - 1));
    }
    // A post made since the queue was looked at has set the event, so the
    // wait returns at once; nothing is missed and nothing spins.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &wake_event_, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0 + 1) {
      // A window message may be a call from another program (automation)
      // that changed what the caller waits for: it counts as delivered.
      DispatchWindowMessages();
      DeliverDue();
      return true;
    }
  }
}

void Win32Platform::ProcessPendingMessages() {
  DispatchWindowMessages();
  DeliverDue();
}

}  // namespace platform
