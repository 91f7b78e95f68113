// Temporary stand-in until the terminal file dialog lands.
#include "platform/posix/posix_platform.h"

namespace platform {

// STUB(file dialog): replaced by the terminal file dialog.
std::string PosixPlatform::OpenFileDialog(const FileDialogRequest& request) {
  const auto answer = channel_.Ask(request.title, AnswerKind::kFileName, request.initial_dir);
  return answer ? *answer : "";
}

}  // namespace platform
