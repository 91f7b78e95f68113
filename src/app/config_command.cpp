// "quillon config": get, set, unset and list the values under Quillon's
// registry branch (HKEY_LOCAL_MACHINE\SOFTWARE\Corvane).
#include "app/config_command.h"

#include <algorithm>
#include <ostream>

#include "common/app_error.h"
#include "config/locale_setting.h"
#include "config/reg_entry.h"

namespace config {

namespace {

// Exit statuses of every verb: kOk when done, kFailed when the registry could not do what was
// asked or a listing was incomplete, kUsage for a wrong command line or a value that Set refuses.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Longest text RegEntry::GetString reads back (its NUL makes 255 bytes).
constexpr std::size_t kMaxText = 254;
// Longest key name the registry holds.
constexpr std::size_t kMaxKeyName = 255;

// RunConfigCommand sends this text to err when no verb was given and to out when help was asked
// for.
void PrintUsage(std::ostream& out) {
  out << "usage: quillon config get <key> <value>\n"
         "       quillon config set <key> <value> <text>\n"
         "       quillon config unset <key> <value>\n"
         "       quillon config list [<key>]\n"
         "       quillon config path\n"
         "Keys lie below HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane. Quillon reads\n"
         "  Common DefaultLanguage    the operator language, a locale ID (1033 English,\n"
         "                            1031 German, ...)\n"
         "  Common ResultsDirectory   the folder of the results files (a full path)\n"
         "  Common LinearityMpe       the MPE A+L/K the results are judged against, in um\n"
         "                            with L in mm, e.g. 2.5+L/300\n"
         "  Common InstallDirectory   the folder whose Bin folder holds the string tables\n"
         "  Common HistoryDatabase    the calibration history: an SQLite file or\n"
         "                            postgresql://... (unset: the default file)\n";
}

// Only the ASCII letters a to z are folded to upper case, so "defaultlanguage" matches
// "DefaultLanguage" while other bytes must match exactly. The size test comes first, so std::equal
// never reads past the end of b.
bool SameText(const std::string& a, const std::string& b) {
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

bool HasLineBreak(const std::string& text) {
  // The string_view of length 3 is what puts the NUL into the set; a plain "\r\n\0" literal would
  // end at the NUL and find only the line breaks.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// The key path as the registry stores it: blanks around each name removed,
// empty names (from doubled, leading or trailing backslashes) dropped, so
// that " Common" and "A\\B\\" name the keys Common and A\B for every verb.
// False with `why` for a name the registry cannot hold.
bool NormalKeyPath(const std::string& path, std::string& normal, std::string& why) {
  normal.clear();
  std::size_t start = 0;
  // The loop runs while start is at most size so that the name after the last backslash, or the
  // whole path when it has none, is still taken. When find returns npos, min clamps end to size,
  // and start then becomes size + 1, which ends the loop. For example, "A\\B\\" yields "A", "B"
  // and an empty name that is dropped.
  while (start <= path.size()) {
    std::size_t end = std::min(path.find('\\', start), path.size());
    std::string name = path.substr(start, end - start);
    start = end + 1;
    const std::size_t first = name.find_first_not_of(" \t");
    // A name of blanks, tabs or nothing adds no level. A path made only of such names leaves
    // `normal` empty, which RunConfigCommand treats as the root itself.
    if (first == std::string::npos) continue;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (HasLineBreak(name)) {
      why = "a key name cannot hold a line break or a NUL character";
      return false;
    }
    if (name.size() > kMaxKeyName) {
      why = "a key name may hold at most " + std::to_string(kMaxKeyName) + " bytes";
      return false;
    }
    // Each name after the first is joined with a single backslash.
    normal += (normal.empty() ? "" : "\\") + name;
  }
  return true;
}

// Whether the open key has the value, whatever its length.
bool HasValue(platform::Registry& registry, platform::RegKey key, const std::string& name) {
  // Only the size is asked for, with no type or data buffer, so a value of any length counts as
  // present when the query succeeds.
  std::uint32_t size = 0;
  return registry.QueryValue(key, name, nullptr, nullptr, &size) == platform::kRegSuccess;
}

std::string Because(const platform::Registry& registry) {
  // The registry's own explanation, in parentheses, or nothing when it gives none.
  std::string problem = registry.Problem();
  return problem.empty() ? "" : " (" + problem + ")";
}

int Get(RegEntry& entry, const std::string& key, const std::string& name, std::ostream& out,
        std::ostream& err) {
  entry.OpenKey(key);
  std::string text = entry.GetString(name);
  // An empty result is reported as "not set", so a value that holds empty text reads the same as a
  // missing one.
  if (text.empty()) {
    err << "quillon config: " << key << "\\" << name << " is not set\n";
    return kFailed;
  }
  out << text << "\n";
  return kOk;
}

int Unset(RegEntry& entry, platform::Registry& registry, const std::string& key,
          const std::string& name, std::ostream& out, std::ostream& err) {
  entry.OpenKey(key);  // removing a value creates no key
  // Removing a value that is absent is a success, so unset can be repeated.
  if (!HasValue(registry, entry.CurrentKey(), name)) {
    out << key << "\\" << name << " was not set\n";
    return kOk;
  }
  // The value is removed by writing empty text. The second HasValue tells whether that worked; if
  // the value is still there, the registry's problem is shown.
  entry.SetString(name, "");
  if (HasValue(registry, entry.CurrentKey(), name)) {
    err << "quillon config: cannot remove " << key << "\\" << name << Because(registry) << "\n";
    return kFailed;
  }
  out << key << "\\" << name << " removed\n";
  return kOk;
}

int Set(RegEntry& entry, platform::Registry& registry, const std::string& key,
        const std::string& name, const std::string& text, const SettingCheck& check,
        std::ostream& out, std::ostream& err) {
  // Empty text removes the value instead of storing it, which matches Get, where empty means not
  // set.
  if (text.empty()) return Unset(entry, registry, key, name, out, err);
  // The length, NUL, language and caller checks all run before CreateKey, so a refused value
  // leaves the registry unchanged.
  if (text.size() > kMaxText) {
    err << "quillon config: a value may hold at most " << kMaxText << " bytes\n";
    return kUsage;
  }
  if (text.find('\0') != std::string::npos) {
    err << "quillon config: a value cannot hold a NUL character\n";
    return kUsage;
  }
  std::int32_t locale = 0;
  // DefaultLanguage is checked here even when no `check` is passed; its name matches without
  // letter case.
  if (SameText(name, "DefaultLanguage") &&
      ParseWholeNumber(text, locale) != NumberStatus::kNumber) {
    err << "quillon config: DefaultLanguage must be a locale ID such as 1033 or 1031\n";
    return kUsage;
  }
  // The caller's check runs last; a null check accepts everything.
  if (std::string why; check && !check(key, name, text, why)) {
    err << "quillon config: " << key << "\\" << name << " is not set: " << why << "\n";
    return kUsage;
  }
  // The key is created when it is missing, so set works on a fresh machine where Common does not
  // exist yet.
  entry.CreateKey(key);
  entry.SetString(name, text);
  out << key << "\\" << name << " = " << text << "\n";
  return kOk;
}

// How many items a listing left out: those from number `first` on, which
// the 255-byte buffers of the listing could not take.
std::uint32_t LeftOut(platform::Registry& registry, platform::RegKey key, std::uint32_t first,
                      bool values) {
  std::uint32_t count = 0;
  // Each index from `first` on is probed with a one-byte buffer. kRegMoreData means an item is
  // there but its name did not fit, and it is still counted; any other status ends the count.
  // Example: if QueryValues returned 3 of 5 values, indices 3 and 4 are counted and index 5 stops
  // the loop, giving 2.
  for (std::uint32_t i = first;; ++i, ++count) {
    char name[1];
    std::uint32_t size = sizeof name;
    platform::RegStatus status =
        values ? registry.EnumValue(key, i, name, &size, nullptr, nullptr, nullptr)
               : registry.EnumKey(key, i, name, &size);
    if (status != platform::kRegSuccess && status != platform::kRegMoreData) return count;
  }
}

int List(RegEntry& entry, platform::Registry& registry, const std::string& key, std::ostream& out,
         std::ostream& err) {
  // A key that does not exist yet (Common on a fresh machine) holds no
  // values: an empty listing, not a failure. A registry that cannot be read
  // still fails.
  try {
    entry.OpenKey(key);
  } catch (const common::AppError& error) {
    // Only a missing key, with no problem reported by the registry, counts as empty. Any other
    // error is rethrown to RunConfigCommand's handler.
    if (error.number() != kErrKeyNotOpened || !registry.Problem().empty()) throw;
    err << "quillon config: " << (key.empty() ? std::string("the root") : key)
        << " holds no values yet\n";
    return kOk;
  }
  std::vector<std::string> subkeys;
  entry.Query(subkeys);
  // Subkeys are printed first in brackets, then the values as name=text, with the unnamed default
  // value shown as "@".
  for (const std::string& subkey : subkeys) out << "[" << subkey << "]\n";
  ValueTable table;
  std::int16_t count = entry.QueryValues(table);
  for (std::int16_t i = 0; i < count; ++i) {
    out << (table[i][0].empty() ? "@" : table[i][0]) << "=" << table[i][1] << "\n";
  }
  // The counts already listed are the first index probed, since the listing stops at the first
  // item that is too long and everything after it is left out.
  const std::uint32_t keys_left =
      LeftOut(registry, entry.CurrentKey(), static_cast<std::uint32_t>(subkeys.size()), false);
  const std::uint32_t values_left =
      LeftOut(registry, entry.CurrentKey(), static_cast<std::uint32_t>(count), true);
  // When items were left out, the partial listing stays on out and the status is kFailed.
  if (keys_left + values_left == 0) return kOk;
  auto count_of = [](std::uint32_t number, const char* what) {
    return std::to_string(number) + " " + what + (number == 1 ? "" : "s");
  };
  err << "quillon config: " << count_of(keys_left, "key") << " and "
      << count_of(values_left, "value")
      << " not listed: the listing stops at a name or text longer than " << kMaxText << " bytes\n";
  return kFailed;
}

}  // namespace

int RunConfigCommand(const std::vector<std::string>& args, platform::Registry& registry,
                     std::ostream& out, std::ostream& err, const SettingCheck& check) {
  // No words at all is a usage error, with the usage on err; an explicit help request prints it on
  // out and succeeds.
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    PrintUsage(args.empty() ? err : out);
    return args.empty() ? kUsage : kOk;
  }
  const std::string& verb = args[0];
  std::size_t n = args.size();
  // The key defaults to Common, so "list" alone lists Common. For get, set, unset and list, the
  // second word is the key and replaces the default once normalized; "path" takes no key.
  std::string key = "Common";
  std::string why;
  if (n > 1 && verb != "path" && !NormalKeyPath(args[1], key, why)) {
    err << "quillon config: " << why << "\n";
    return kUsage;
  }
  // Only get, set and unset have a value name as their third word.
  if (n > 2 && (verb == "get" || verb == "set" || verb == "unset") && HasLineBreak(args[2])) {
    err << "quillon config: a value name cannot hold a line break or a NUL character\n";
    return kUsage;
  }
  RegEntry entry(registry);
  // Built before the try so that the error messages below can name the full key, which is the root
  // itself when the normalized key is empty.
  std::string key_path = entry.DefaultRoot() + (key.empty() ? "" : "\\" + key);
  try {
    // Each verb needs an exact word count. A wrong count falls through to the "unknown or
    // incomplete" message after the try.
    if (verb == "get" && n == 3) return Get(entry, key, args[2], out, err);
    if (verb == "set" && n == 4)
      return Set(entry, registry, key, args[2], args[3], check, out, err);
    if (verb == "unset" && n == 3) return Unset(entry, registry, key, args[2], out, err);
    if (verb == "list" && n <= 2) return List(entry, registry, key, out, err);
    if (verb == "path" && n == 1) {
      std::string location = registry.Location();
      out << (location.empty() ? "(the registry has no file)" : location) << "\n";
      return kOk;
    }
  } catch (const common::AppError& error) {
    // Open and create failures name the full key. Any other AppError is reported as a failed write
    // of the value named by the third word, when there is one.
    switch (error.number()) {
      case kErrKeyNotOpened:
        err << "quillon config: the key HKEY_LOCAL_MACHINE\\" << key_path << " does not exist";
        break;
      case kErrKeyNotCreated:
        err << "quillon config: cannot create the key HKEY_LOCAL_MACHINE\\" << key_path;
        break;
      default:
        err << "quillon config: cannot write the value " << key << "\\" << (n > 2 ? args[2] : "");
        break;
    }
    err << Because(registry) << "\n";
    return kFailed;
  }
  err << "quillon config: unknown or incomplete command \"" << verb << "\"\n";
  PrintUsage(err);
  return kUsage;
}

}  // namespace config
