/*
 * Turns each operator or machine request into command lines, adds them to the agent's batch and
 * posts it with Send. Prompts then read their reply from the data object. Both objects come from
 * the HostLink, and agent() and data() raise kErrObjectNotSet when it holds none. Every public
 * routine except AddCommandLine posts what it added.
 */
#include "host/commands.h"

#include <array>
#include <cmath>
#include <limits>

#include "common/app_error.h"

namespace host {
namespace {

// The one-line routines, by shape.
constexpr std::array<std::string_view, 27> kWordsAlone = {
    "EQ", "C6", "IN", "YZ", "OS", "MN", "R0", "NEWRPT", "ZX", "EB", "XY", "BQ", "ME", "R1",
    "L0", "PF", "RS", "LF", "RD", "LP", "LM", "BL",     "C0", "P1", "P0", "L1", "MM"};
constexpr std::array<std::string_view, 23> kWordsWithText = {
    "NEWCSV", "SP", "SM", "TB",     "AM", "C1", "VT", "PK", "EX", "TC", "LV", "EY",
    "WM",     "FM", "EZ", "NEWLOG", "MR", "BB", "MO", "ES", "FP", "EO", "~8"};
constexpr std::array<std::string_view, 15> kWordsOptionalText = {
    "PM", "CL", "SD", "IT", "BO", "TD", "SR", "AL", "TV", "DR", "RR", "ID", "SW", "TU", "OD"};

// Linear scan; the word must match exactly, letter case included.
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& words, std::string_view word) {
  for (auto w : words) {
    if (w == word) return true;
  }
  return false;
}

// "~n@" + text + "@", with a blank standing in for an empty text.
std::string Dialogue(const char* form, const std::string& text) {
  return std::string(form) + "@" + (text.empty() ? " " : text) + "@";
}

// With form_switch 0 the text gets a leading blank and a trailing carriage return, and an empty
// text stays empty; for example "~1", "ok", 0 gives "~1@ ok\r@". Any other switch gives "~1@ok@".
std::string FormedLine(const char* form, const std::string& text, std::int16_t form_switch) {
  if (form_switch != 0) return Dialogue(form, text);
  return std::string(form) + "@ " + text + "\r@";
}

}  // namespace

// For example 5 gives " 5" and -5 gives "-5".
std::string SignedNumberText(std::int32_t number) {
  return (number < 0 ? "" : " ") + std::to_string(number);
}

// Throws until the host has attached an agent, and again after EndAtOnce has reset it.
Agent& Commands::agent() {
  if (!link_.gAgent) {
    throw common::AppError(common::kErrObjectNotSet, "Commands",
                           "Object variable or With block variable not set");
  }
  return *link_.gAgent;
}

DataObject& Commands::data() {
  if (!link_.gData) {
    throw common::AppError(common::kErrObjectNotSet, "Commands",
                           "Object variable or With block variable not set");
  }
  return *link_.gData;
}

void Commands::AddAndSend(const std::string& line) {
  Agent& a = agent();
  a.Add(line);
  a.Send();
}

void Commands::AddCommandLine(const std::string& line) {
  Agent& a = agent();
  std::string rest = line;
  // Each pass cuts one piece at the first ";". If an "@" comes before that ";", the cut moves to
  // the first ";" after the next "@". For example "A;B@x;y@;C" adds "A", then "B@x;y@", then "C".
  for (;;) {
    const auto semi = rest.find(';');
    if (semi == std::string::npos) break;
    auto cut = semi;
    const auto first_at = rest.find('@');
    if (first_at != std::string::npos && first_at < semi) {
      // The first enclosed text of the piece protects its ";".
      const auto second_at = rest.find('@', first_at + 1);
      // An unclosed "@" text stops the cutting, so the whole remainder is added as one line below.
      if (second_at == std::string::npos) break;
      cut = rest.find(';', second_at);
      if (cut == std::string::npos) break;
    }
    // A ";" at the start of the remainder, as in ";;", leaves an empty piece, which is dropped
    // rather than added.
    if (cut > 0) a.Add(rest.substr(0, cut));
    rest.erase(0, cut + 1);
  }
  if (!rest.empty()) a.Add(rest);
}

void Commands::SendCommand(const std::string& line) {
  AddCommandLine(line);
  agent().Send();
}

void Commands::DisplayLine(const std::string& text, std::int16_t form_switch) {
  AddAndSend(FormedLine("~1", text, form_switch));
}

void Commands::ReportLine(const std::string& text, std::int16_t form_switch) {
  AddAndSend(FormedLine("~7", text, form_switch));
}

std::string Commands::AskString(const std::string& prompt) {
  AddAndSend(Dialogue("~2", prompt));
  // The reply is read only after the post, so it is whatever the data object holds once Send has
  // returned.
  return data().S0d();
}

std::int32_t Commands::AskInteger(const std::string& prompt) {
  AddAndSend(Dialogue("~3", prompt));
  // The reply is taken as a 32-bit integer, rounded to the nearest (halves
  // to even). A reply outside the range is an overflow, never wrapped.
  const double value = std::nearbyint(data().S7());
  // The negated test also rejects NaN, which fails both comparisons. For example 2.5 becomes 2 and
  // 3.5 becomes 4, while 3e9 raises kErrOverflow.
  if (!(value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max())) {
    throw common::AppError(common::kErrOverflow, "Commands.AskInteger",
                           "Overflow: the answer is not a 32-bit integer");
  }
  return static_cast<std::int32_t>(value);
}

double Commands::AskReal(const std::string& prompt) {
  AddAndSend(Dialogue("~4", prompt));
  return data().S7();
}

std::string Commands::AskYesNo(const std::string& prompt) {
  AddAndSend(Dialogue("~5", prompt));
  return data().S0d();
}

void Commands::OperatorWait(const std::string& text) {
  // A text that already starts with "@" is sent as given, without adding a second pair of "@".
  if (text.empty()) return AddAndSend("OW");
  if (text.front() == '@') return AddAndSend("OW " + text);
  AddAndSend("OW @" + text + "@");
}

void Commands::MessageCommand(const std::string& text) { SendCommand("PM @" + text + "@"); }

void Commands::SendWord(std::string_view word, const std::string& text) {
  const std::string w(word);
  // An alone-shaped word given a text matches no other list and so raises error 5. A with-text
  // word given "" still gets its blank, as in "SP ".
  if (Contains(kWordsAlone, word) && text.empty()) return AddAndSend(w);
  if (Contains(kWordsWithText, word)) return AddAndSend(w + " " + text);
  if (Contains(kWordsOptionalText, word)) return AddAndSend(text.empty() ? w : w + " " + text);
  throw common::AppError(5, "Commands.SendWord",
                         "Invalid procedure call: no one-line routine for " + w +
                             (text.empty() ? "" : " with a text"));
}

// For a number that is not negative this gives two blanks, for example 5 gives "~6  5".
void Commands::SendTilde6(std::int16_t number) { AddAndSend("~6 " + SignedNumberText(number)); }

void Commands::SendImAndSf(const std::string& text) {
  Agent& a = agent();
  a.Add("IM");
  a.Add("SF " + text);
  a.Send();
}

void Commands::SendBatch() { agent().Send(); }

void Commands::WaitSeconds(std::int16_t seconds) {
  platform::Platform& platform = link_.platform();
  // Ticks count milliseconds here, so 3 seconds waits 3000 ticks. Zero or negative seconds gives a
  // deadline already reached, and the routine returns at once.
  const platform::Tick until = platform.TickCount() + 1000 * static_cast<platform::Tick>(seconds);
  while (platform.TickCount() < until) platform.WaitForMessages(until);
}

}  // namespace host
