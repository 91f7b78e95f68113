// Commands: the routines through which every request to the machine or the
// operator travels. Each builds command lines, adds them to the agent's batch
// and posts it, returning when the host has executed it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host_link.h"

namespace host {

class Commands {
 public:
  explicit Commands(HostLink& link) : link_(link) {}

  // Adds the line (cut at ";" outside the first "@" text of a piece), then posts.
  void SendCommand(const std::string& line);
  // Adds the pieces of the line without posting.
  void AddCommandLine(const std::string& line);

  // form_switch != 0: "~1@text@"; 0: "~1@ text\r@".
  void DisplayLine(const std::string& text, std::int16_t form_switch = 1);
  void ReportLine(const std::string& text, std::int16_t form_switch = 1);
  std::string AskString(const std::string& prompt);
  std::int32_t AskInteger(const std::string& prompt);
  double AskReal(const std::string& prompt);
  std::string AskYesNo(const std::string& prompt);
  // Part of the command set; no menu choice calls it yet, kept for the procedures that need it.
  void OperatorWait(const std::string& text);
  // "PM @" + text + "@".
  void MessageCommand(const std::string& text);

  // Part of the command set; no menu choice calls it yet, kept for the procedures that need it.
  // The one-line command routines: `word` is one of the command words of
  // the three shapes (no argument; a text argument; an optional text
  // argument). An unknown word raises AppError 5.
  void SendWord(std::string_view word, const std::string& text = "");

  // Part of the command set; no menu choice calls it yet, kept for the procedures that need it.
  // "~6 " + number, with a blank before a number that is not negative.
  void SendTilde6(std::int16_t number);
  // Part of the command set; no menu choice calls it yet, kept for the procedures that need it.
  // "IM", then "SF " + text, in one post.
  void SendImAndSf(const std::string& text);
  // Part of the command set; no menu choice calls it yet, kept for the procedures that need it.
  // Posts whatever the batch holds.
  void SendBatch();
  // Waits `seconds` whole seconds while the host's calls are delivered.
  void WaitSeconds(std::int16_t seconds);

  // Reads from the data object.
  DataObject& data();

 private:
  Agent& agent();
  void AddAndSend(const std::string& line);

  HostLink& link_;
};

// The text of a 16-bit or 32-bit number as the runtime writes it: "-" and
// the digits, or a blank and the digits for a number that is not negative.
std::string SignedNumberText(std::int32_t number);

}  // namespace host
