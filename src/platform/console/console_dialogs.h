// The program's message box and input box held with the operator through an
// OperatorChannel (the terminal, or an operator script) as questions and
// typed answers. The open-file dialog of the same kind is in
// terminal_file_dialog.h.
#pragma once

#include <string>

#include "platform/operator_channel.h"
#include "platform/platform.h"

namespace platform {

// Asks until the answer names a button; an empty answer takes the default
// button, the end of input the safe one (No, Cancel).
MessageResult AskMessageBox(OperatorChannel& channel, const MessageBoxRequest& request,
                            const DialogTexts& texts = DialogTexts{});

// Returns the answer line; an empty answer at the terminal takes `preset`,
// the end of input cancels ("").
std::string AskInputBox(OperatorChannel& channel, const std::string& prompt,
                        const std::string& title, const std::string& preset);

}  // namespace platform
