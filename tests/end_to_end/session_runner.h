// Runs Quillon's whole session on the simulator with an operator script and
// gathers what it left: every posted batch (with the process CPU time and
// the wall time at which it was posted), the report, the screen. A run takes
// no real time for the program's pauses and the machine's motions unless it
// asks for real time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/session.h"
#include "host/host_link.h"
#include "sim/builtin_profiles.h"
#include "sim/operator_console.h"
#include "sim/sim_host.h"
#include "simulator_session.h"
#include "support/cpu_time.h"

namespace e2e {

struct Batch {
  std::vector<std::string> lines;
  bool error_halt = true;
  double cpu_ms = 0;   // process CPU time when the batch was posted
  double wall_ms = 0;  // wall time when the batch was posted
};

struct Outcome {
  int status = -1;
  int command_errors = 0;
  std::vector<std::string> lines;  // every posted line, in order
  std::vector<bool> error_halt;    // per batch
  std::vector<Batch> batches;
  std::vector<std::string> report;  // one entry per report line
  std::string screen, errors;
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

// The transcript stream: keeps the text and the moment each line ends, as
// process CPU time and as wall time.
class TimedText : public std::streambuf {
 public:
  struct Moment {
    double cpu_ms, wall_ms;
  };
  std::string text;
  std::vector<Moment> line_ends;

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    text += static_cast<char>(c);
    if (c == '\n') {
      const auto wall = std::chrono::steady_clock::now().time_since_epoch();
      line_ends.push_back(
          {test_support::ProcessCpuMs(), std::chrono::duration<double, std::milli>(wall).count()});
    }
    return c;
  }
};

// How time passes in a run: at once on a manual clock, or as on the system.
enum class Time { kVirtual, kReal };

inline Outcome RunQuillon(const std::string& key, const std::string& answers,
                          bool started_by_host = false,
                          std::function<void(sim::SimHost&)> on_end = nullptr,
                          std::int32_t language = 1033, Time time = Time::kVirtual) {
  std::istringstream script(answers);
  std::ostringstream screen, errors, report;
  TimedText timed;
  std::ostream transcript(&timed);
  sim::OperatorConsole console(script, "e2e.answers", screen, errors);
  platform::ManualClock clock;
  app::Session session = SimulatorSession(key, report, time == Time::kVirtual ? &clock : nullptr);
  session.started_by_host = started_by_host;
  session.language = language;
  session.transcript = &transcript;
  session.on_end = std::move(on_end);
  const app::SessionResult result = app::RunSession(std::move(session), console, errors);

  Outcome o;
  o.status = result.exit_status;
  o.command_errors = result.command_errors;
  o.screen = screen.str();
  o.errors = errors.str();
  std::istringstream batches(timed.text);
  std::string text;
  for (std::size_t n = 0; std::getline(batches, text); ++n) {
    const std::string head = "{\"lines\": [";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    Batch batch;
    std::size_t at = head.size();
    while (text[at] == '"') {
      batch.lines.push_back(JsonString(text, at));
      if (text.compare(at, 2, ", ") == 0) at += 2;
    }
    const std::string tail = text.substr(at);
    EXPECT_TRUE(tail == "], \"errorHalt\": true}" || tail == "], \"errorHalt\": false}") << tail;
    batch.error_halt = tail.find("true") != std::string::npos;
    batch.cpu_ms = timed.line_ends[n].cpu_ms;
    batch.wall_ms = timed.line_ends[n].wall_ms;
    o.lines.insert(o.lines.end(), batch.lines.begin(), batch.lines.end());
    o.error_halt.push_back(batch.error_halt);
    o.batches.push_back(std::move(batch));
  }
  std::istringstream report_lines(report.str());
  for (std::string line; std::getline(report_lines, line);) o.report.push_back(line);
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

inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The controller reads of the identification, in order.
inline const std::vector<std::string> kReads = {"IL",     "ME",     "#%B6",   "#%B68,2", "#>RB7",
                                                "#>RA11", "#>RA12", "#>RA17", "#>RE16",  "#>RB6",
                                                "#>RB8",  "#>RB10", "#%B88",  "#>RE12"};

// A profile file for this test process: the built-in profile `base` with
// `changes` after it (a later key overrides an earlier one). Returns its path.
inline std::string ProfileFile(const std::string& name, const std::string& base,
                               const std::string& changes) {
  std::string text;
  for (const auto& [n, t] : sim::BuiltInProfiles())
    if (n == base) text = t;
  EXPECT_FALSE(text.empty()) << base;
  const std::string path =
      ::testing::TempDir() + "quillon_e2e_" + std::to_string(::getpid()) + "_" + name + ".profile";
  std::ofstream(path) << text << "\n" << changes;
  return path;
}

}  // namespace e2e
