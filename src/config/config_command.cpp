// "quillon config": get, set, unset and list the values under Quillon's
// registry branch (HKEY_LOCAL_MACHINE\SOFTWARE\Corvane).
#include "config/config_command.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "common/app_error.h"
#include "config/reg_entry.h"

namespace config {

namespace {

// Exit statuses: 0 for success, 1 when the registry refuses or a value is unset, and 2 for bad
// arguments or a refused text.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Longest text RegEntry::GetString reads back (its NUL makes 255 bytes).
constexpr std::size_t kMaxText = 254;

void PrintUsage(std::ostream& out) {
  out << "usage: quillon config get <key> <value>\n"
         "       quillon config set <key> <value> <text>\n"
         "       quillon config unset <key> <value>\n"
         "       quillon config list [<key>]\n"
         "       quillon config path\n"
         "Keys lie below HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane. Quillon reads\n"
         "  Common DefaultLanguage    the operator language, a locale ID (1033 English,\n"
         "                            1031 German, ...)\n"
         "  Common InstallDirectory   the folder whose Bin folder holds the string tables\n"
         "  Common HistoryDatabase    the calibration history: an SQLite file or\n"
         "                            postgresql://... (unset: the default file)\n";
}

// Folds ASCII letters only, so "defaultlanguage" matches "DefaultLanguage" on every system.
bool SameText(const std::string& a, const std::string& b) {
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

// The whole text must be a 32-bit integer. from_chars takes no blanks or '+', so " 1033" and
// "+1033" are refused, while "-1" passes.
bool IsLocaleId(const std::string& text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

int Get(RegEntry& entry, const std::string& key, const std::string& name, std::ostream& out,
        std::ostream& err) {
  // A missing key throws AppError, which RunConfigCommand reports with status 1.
  entry.OpenKey(key);
  std::string text = entry.GetString(name);
  // GetString gives "" for a missing value and an empty one alike, so both are reported as not
  // set.
  if (text.empty()) {
    err << "quillon config: " << key << "\\" << name << " is not set\n";
    return kFailed;
  }
  out << text << "\n";
  return kOk;
}

int Set(RegEntry& entry, const std::string& key, const std::string& name, const std::string& text,
        std::ostream& out, std::ostream& err) {
  // Longer text could not be read back whole by GetString.
  if (text.size() > kMaxText) {
    err << "quillon config: a value may hold at most " << kMaxText << " bytes\n";
    return kUsage;
  }
  if (text.find('\0') != std::string::npos) {
    err << "quillon config: a value cannot hold a NUL character\n";
    return kUsage;
  }
  // Only a non-empty text is checked, so unsetting DefaultLanguage is always accepted.
  if (SameText(name, "DefaultLanguage") && !text.empty() && !IsLocaleId(text)) {
    err << "quillon config: DefaultLanguage must be a locale ID such as 1033 or 1031\n";
    return kUsage;
  }
  // An empty text makes SetString delete the value.
  if (text.empty()) {
    entry.OpenKey(key);  // removing a value creates no key
  } else {
    // CreateKey creates every missing component of the path.
    entry.CreateKey(key);
  }
  entry.SetString(name, text);
  out << key << "\\" << name << (text.empty() ? " removed\n" : " = " + text + "\n");
  return kOk;
}

// Subkeys are listed first, in brackets, then the values; a value with an empty name, the key's
// default value, is shown as "@".
int List(RegEntry& entry, const std::string& key, std::ostream& out) {
  entry.OpenKey(key);
  std::vector<std::string> subkeys;
  entry.Query(subkeys);
  for (const std::string& subkey : subkeys) out << "[" << subkey << "]\n";
  ValueTable table;
  std::int16_t count = entry.QueryValues(table);
  for (std::int16_t i = 0; i < count; ++i) {
    out << (table[i][0].empty() ? "@" : table[i][0]) << "=" << table[i][1] << "\n";
  }
  return kOk;
}

}  // namespace

int RunConfigCommand(const std::vector<std::string>& args, platform::Registry& registry,
                     std::ostream& out, std::ostream& err) {
  // With no arguments, the usage goes to `err` with status 2; asking for help puts it on `out`
  // with status 0.
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    PrintUsage(args.empty() ? err : out);
    return args.empty() ? kUsage : kOk;
  }
  const std::string& verb = args[0];
  std::size_t n = args.size();
  RegEntry entry(registry);
  // key_path is used only in error messages. Without a key argument it names Common: "list" gives
  // DefaultRoot()\Common.
  std::string key_path = entry.DefaultRoot() + "\\" + (n > 1 ? args[1] : "Common");
  try {
    // Each verb needs its exact argument count; any other count falls through to the
    // unknown-or-incomplete message.
    if (verb == "get" && n == 3) return Get(entry, args[1], args[2], out, err);
    if (verb == "set" && n == 4) return Set(entry, args[1], args[2], args[3], out, err);
    // Unsetting is setting an empty text.
    if (verb == "unset" && n == 3) return Set(entry, args[1], args[2], "", out, err);
    if (verb == "list" && n <= 2) return List(entry, n == 2 ? args[1] : "Common", out);
    if (verb == "path" && n == 1) {
      std::string location = registry.Location();
      out << (location.empty() ? "(the registry has no file)" : location) << "\n";
      return kOk;
    }
  } catch (const common::AppError& error) {
    // The error number chooses the message; a value that cannot be written, or any other number,
    // gets the default one.
    switch (error.number()) {
      case kErrKeyNotOpened:
        err << "quillon config: the key HKEY_LOCAL_MACHINE\\" << key_path << " does not exist";
        break;
      case kErrKeyNotCreated:
        err << "quillon config: cannot create the key HKEY_LOCAL_MACHINE\\" << key_path;
        break;
      default:
        err << "quillon config: cannot write the value";
        break;
    }
    // The registry's own description, when it has one, is added in parentheses.
    std::string problem = registry.Problem();
    err << (problem.empty() ? "" : " (" + problem + ")") << "\n";
    return kFailed;
  }
  // Reached when the verb is unknown or its argument count is wrong.
  err << "quillon config: unknown or incomplete command \"" << verb << "\"\n";
  PrintUsage(err);
  return kUsage;
}

}  // namespace config
