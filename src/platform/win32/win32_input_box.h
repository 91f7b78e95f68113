// An input box window (Windows has no stock one): a prompt, one line of
// text preset to `preset`, OK and Cancel. Built from a dialog template in
// memory, so it needs no resource of its own.
#pragma once

#include <string>

namespace platform::win32 {

// The text typed, or "" when the operator cancels.
std::string RunInputBox(const std::string& prompt, const std::string& title,
                        const std::string& preset);

}  // namespace platform::win32
