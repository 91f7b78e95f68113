// The Windows console edits the lines typed into it itself (arrow keys,
// the F7 history of earlier answers), so the terminal channel reads plain
// lines there and brings no editor of its own.
#include "platform/console/line_editor.h"

namespace platform {

std::unique_ptr<LineEditor> OpenTerminalLineEditor() { return nullptr; }

}  // namespace platform
