// Quillon's own texts beyond the operator dialogue through the host: the
// words of its console dialogs and of its results (plot, verdict line), taken
// from the string table in the operator's language.
#pragma once

#include "platform/platform.h"
#include "results/result_texts.h"
#include "texts/string_table.h"

namespace quillon {

platform::DialogTexts DialogTextsFrom(texts::StringTable& strings);
results::ResultTexts ResultTextsFrom(texts::StringTable& strings);

}  // namespace quillon
