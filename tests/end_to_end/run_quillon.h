// The end-to-end runner under the names the editor's and the identification
// tests use: Quillon's main sequence against a simulated machine with an
// operator script (see session_runner.h).
#pragma once

#include <cstdint>
#include <string>

#include "session_runner.h"

namespace end_to_end {

using e2e::Commands;
using e2e::Concat;
using e2e::JsonString;
using e2e::kReads;
using e2e::Outcome;
using e2e::Shown;

inline Outcome RunQuillon(const std::string& key, const std::string& answers,
                          bool started_by_host = false, std::int32_t language = 1033) {
  return e2e::RunQuillon(key, answers, started_by_host, nullptr, language);
}

}  // namespace end_to_end
