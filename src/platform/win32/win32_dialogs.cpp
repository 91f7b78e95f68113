// The Win32 platform's dialogs: on the operator channel where the process
// has a console, else the system's message box, an input box window and the
// common open-file dialog.
#include <vector>

#include "platform/console/console_dialogs.h"
#include "platform/console/terminal_file_dialog.h"
#include "platform/product.h"
#include "platform/win32/win32_input_box.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

UINT MessageBoxStyle(const MessageBoxRequest& request) {
  UINT style = MB_SETFOREGROUND | MB_TASKMODAL;
  switch (request.buttons) {
    case MessageButtons::kOk:
      style |= MB_OK;
      break;
    case MessageButtons::kOkCancel:
      style |= MB_OKCANCEL;
      break;
    case MessageButtons::kYesNo:
      style |= MB_YESNO;
      break;
  }
  switch (request.icon) {
    case MessageIcon::kNone:
      break;
    case MessageIcon::kInformation:
      style |= MB_ICONINFORMATION;
      break;
    case MessageIcon::kExclamation:
      style |= MB_ICONEXCLAMATION;
      break;
    case MessageIcon::kQuestion:
      style |= MB_ICONQUESTION;
      break;
    case MessageIcon::kCritical:
      style |= MB_ICONERROR;
      break;
  }
  if (request.default_button == DefaultButton::kSecond) style |= MB_DEFBUTTON2;
  return style;
}

// "Data Files (*.dat)|*.dat" as the dialog wants it: pairs separated by NULs,
// the list ended by two.
std::string FilterList(const std::string& filter) {
  std::string list = filter;
  for (char& c : list) {
    if (c == '|') c = '\0';
  }
  list.append(2, '\0');
  return list;
}

}  // namespace

MessageResult Win32Platform::MessageBox(const MessageBoxRequest& request) {
  if (console_dialogs_) return AskMessageBox(channel_, request, dialog_texts());
  const std::string title = request.title.empty() ? kProductName : request.title;
  switch (::MessageBoxA(nullptr, request.text.c_str(), title.c_str(), MessageBoxStyle(request))) {
    case IDYES:
      return MessageResult::kYes;
    case IDNO:
      return MessageResult::kNo;
    case IDCANCEL:
      return MessageResult::kCancel;
    case IDOK:
      return MessageResult::kOk;
    default:  // the box could not be shown: the safe answer
      return request.buttons == MessageButtons::kYesNo ? MessageResult::kNo
             : request.buttons == MessageButtons::kOk  ? MessageResult::kOk
                                                       : MessageResult::kCancel;
  }
}

std::string Win32Platform::InputBox(const std::string& prompt, const std::string& title,
                                    const std::string& preset) {
  if (console_dialogs_) return AskInputBox(channel_, prompt, title, preset);
  return win32::RunInputBox(prompt, title.empty() ? kProductName : title, preset);
}

std::string Win32Platform::OpenFileDialog(const FileDialogRequest& request) {
  if (console_dialogs_) return RunTerminalFileDialog(channel_, request, dialog_texts());
  const std::string filter = FilterList(request.filter);
  std::vector<char> file(32768, '\0');
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(request.filter_index);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = request.initial_dir.empty() ? nullptr : request.initial_dir.c_str();
  dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  // The caller's flags, in the explorer style; the current folder stays.
  dialog.Flags = static_cast<DWORD>(request.flags) | OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&dialog)) return "";  // cancelled, or the dialog failed
  return file.data();
}

}  // namespace platform
