/*
 * Builds a modal input dialog as a template in memory, word by word, and runs it with
 * DialogBoxIndirectParamA. A State travels to the dialog procedure through the LPARAM: on
 * WM_INITDIALOG the procedure fills the controls from it, and on OK it copies the edit text back.
 * The caller reads that text only when the dialog ended with IDOK.
 */
#include "platform/win32/win32_input_box.h"

#include <vector>

#include "platform/win32/win32_text.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

namespace {

// Control IDs for the prompt and the edit field; the two buttons use IDOK and IDCANCEL, so
// WM_COMMAND tells all four apart by ID.
constexpr WORD kPromptId = 100;
constexpr WORD kEditId = 101;
// Predefined class atoms, written after a 0xFFFF word in each item template in place of a class
// name.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
// Answers are cut at 1023 characters: EM_LIMITTEXT gets one less than this buffer size, leaving
// room for the NUL that GetDlgItemTextA writes.
constexpr int kLongestAnswer = 1024;

struct State {
  std::string prompt, title, text;
};

// A dialog template in memory: DLGTEMPLATE, then each DLGITEMTEMPLATE on a
// DWORD boundary, texts as UTF-16 with their NUL.
class Template {
 public:
  // Everything is stored as 16-bit words, so Align can pad to a DWORD boundary just by counting
  // words.
  void Word(WORD w) { words_.push_back(w); }
  void Dword(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  void Align() {
    if (words_.size() % 2 != 0) Word(0);
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD window_class,
            const std::wstring& text) {
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);  // extended style
    // Position and size are in dialog units, not pixels.
    for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
    Word(id);
    // 0xFFFF marks the next word as a predefined class atom rather than a class name string.
    Word(0xFFFF);
    Word(window_class);
    Text(text);
    Word(0);  // no creation data
  }
  const DLGTEMPLATE* data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  std::vector<WORD> words_;
};

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The LPARAM is the State from RunInputBox; storing it in DWLP_USER lets the WM_COMMAND case
      // find it later.
      auto* state = reinterpret_cast<State*>(lparam);
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      SetWindowTextA(dialog, state->title.c_str());
      SetDlgItemTextA(dialog, kPromptId, state->prompt.c_str());
      SetDlgItemTextA(dialog, kEditId, state->text.c_str());
      SendDlgItemMessageA(dialog, kEditId, EM_LIMITTEXT, kLongestAnswer - 1, 0);
      // Selects the whole preset text, so typing replaces it.
      SendDlgItemMessageA(dialog, kEditId, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, kEditId));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        auto* state = reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
        char text[kLongestAnswer] = {};
        // GetDlgItemTextA writes at most sizeof text bytes, NUL included.
        GetDlgItemTextA(dialog, kEditId, text, sizeof text);
        state->text = text;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // IDCANCEL also arrives from Escape and from the close box, so both of these cancel; the
      // caller then discards state.text.
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

std::string RunInputBox(const std::string& prompt, const std::string& title,
                        const std::string& preset) {
  Template t;
  t.Dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.Dword(0);  // extended style
  // This count must match the four Item calls below.
  t.Word(4);   // controls
  for (short v : {0, 0, 240, 96}) t.Word(static_cast<WORD>(v));
  t.Word(0);  // no menu
  t.Word(0);  // the standard dialog class
  t.Text(AnsiToWide(title));
  // Point size for the DS_SETFONT font named on the next line.
  t.Word(8);
  t.Text(L"MS Shell Dlg");
  t.Item(SS_LEFT, 8, 8, 176, 48, kPromptId, kStaticClass, L"");
  t.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 190, 8, 42, 14, IDOK, kButtonClass, L"OK");
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, 190, 26, 42, 14, IDCANCEL, kButtonClass, L"Cancel");
  t.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 72, 224, 14, kEditId, kEditClass, L"");
  // state lives on this stack frame for the whole modal run, which ends before the function
  // returns.
  State state{prompt, title, preset};
  const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.data(), nullptr,
                                                 Procedure, reinterpret_cast<LPARAM>(&state));
  // A cancel and a dialog that failed to start (result 0 or -1) both give "".
  return result == IDOK ? state.text : "";
}

}  // namespace platform::win32
