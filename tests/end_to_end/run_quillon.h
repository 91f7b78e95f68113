// Runs Quillon's main sequence against a simulated machine with an operator
// script, and hands back what a test checks: the exit status, every posted
// line, the screen, the report and the error output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "host/host_link.h"
#include "platform/hive/hive_registry.h"
#include "sim/operator_console.h"

namespace end_to_end {

struct Outcome {
  int status = -1;
  int command_errors = 0;
  std::vector<std::string> lines;  // every posted line, in order
  std::vector<bool> error_halt;    // per batch
  std::string screen, errors;
  std::vector<std::string> report;  // one entry per report line
};

// Reads the JSON string starting at `at` (a '"'); moves `at` past it.
inline std::string JsonString(const std::string& s, std::size_t& at) {
  std::string out;
  for (++at; at < s.size() && s[at] != '"'; ++at) {
    if (s[at] != '\\') {
      out += s[at];
      continue;
    }
    const char e = s[++at];
    if (e == 'u') {
      out += static_cast<char>(std::stoi(s.substr(at + 1, 4), nullptr, 16));
      at += 4;
    } else {
      out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
    }
  }
  ++at;
  return out;
}

inline Outcome RunQuillon(const std::string& key, const std::string& answers,
                          bool started_by_host = false, std::int32_t language = 1033) {
  std::istringstream script(answers);
  std::ostringstream screen, errors, transcript, report;
  sim::OperatorConsole console(script, "e2e.answers", screen, errors);
  app::Session session;
  session.machine_key = key;
  session.started_by_host = started_by_host;
  session.language = language;
  session.transcript = &transcript;
  session.report = &report;
  session.app_folder = QUILLON_BIN_DIR;
  session.registry = std::make_unique<platform::HiveRegistry>("");
  const app::SessionResult result = app::RunSession(std::move(session), console, errors);

  Outcome o{result.exit_status, result.command_errors, {}, {}, screen.str(), errors.str(), {}};
  std::istringstream batches(transcript.str());
  std::string batch;
  while (std::getline(batches, batch)) {
    const std::string head = "{\"lines\": [";
    EXPECT_EQ(batch.rfind(head, 0), 0u) << batch;
    std::size_t at = head.size();
    while (batch[at] == '"') {
      o.lines.push_back(JsonString(batch, at));
      if (batch.compare(at, 2, ", ") == 0) at += 2;
    }
    const std::string tail = batch.substr(at);
    EXPECT_TRUE(tail == "], \"errorHalt\": true}" || tail == "], \"errorHalt\": false}") << tail;
    o.error_halt.push_back(tail.find("true") != std::string::npos);
  }
  std::istringstream report_lines(report.str());
  std::string line;
  while (std::getline(report_lines, line)) o.report.push_back(line);
  return o;
}

// The posted lines that are not operator display lines ("~1").
inline std::vector<std::string> Commands(const Outcome& o) {
  std::vector<std::string> out;
  for (const auto& line : o.lines)
    if (line.rfind("~1@", 0) != 0) out.push_back(line);
  return out;
}

inline bool Shown(const Outcome& o, const std::string& suffix) {
  for (const auto& line : o.lines)
    if (line.size() >= suffix.size() && line.rfind("~1@", 0) == 0 &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  return false;
}

// The controller reads of the machine identification, in order.
inline const std::vector<std::string> kReads = {"IL",     "ME",     "#%B6",   "#%B68,2", "#>RB7",
                                                "#>RA11", "#>RA12", "#>RA17", "#>RE16",  "#>RB6",
                                                "#>RB8",  "#>RB10", "#%B88",  "#>RE12"};

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace end_to_end
