#include "app/command_line.h"

#include <charconv>
#include <filesystem>

#include "sim/profile.h"

namespace app {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inline_value;
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        inline_value = arg.substr(eq + 1);
        arg.erase(eq);
      }
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      if (i + 1 < args.size()) return args[++i];
      error = "option " + arg + " needs a value";
      return std::nullopt;
    };
    auto flag = [&](bool& target) {
      if (inline_value) {
        error = "option " + arg + " takes no value";
        return false;
      }
      target = true;
      return true;
    };
    if (arg == "--answers" || arg == "--transcript" || arg == "--report" || arg == "--language") {
      const auto v = value();
      if (!v) return std::nullopt;
      if (arg == "--answers") cl.answers = *v;
      if (arg == "--transcript") cl.transcript = *v;
      if (arg == "--report") cl.report = *v;
      if (arg == "--language") {
        std::int32_t lcid = 0;
        const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), lcid);
        if (ec != std::errc() || end != v->data() + v->size() || lcid < 0) {
          error = "--language needs a locale identifier such as 1033, or 0: '" + *v + "'";
          return std::nullopt;
        }
        cl.language = lcid;
      }
    } else if (arg == "--started-by-host") {
      if (!flag(cl.started_by_host)) return std::nullopt;
    } else if (arg == "--help" || arg == "-h") {
      if (!flag(cl.help)) return std::nullopt;
    } else if (arg == "--version") {
      if (!flag(cl.version)) return std::nullopt;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (!cl.machine_key.empty()) {
      error = "one machine key only (got '" + cl.machine_key + "' and '" + arg + "')";
      return std::nullopt;
    } else {
      cl.machine_key = arg;
    }
  }
  return cl;
}

std::string UsageText() {
  std::string names;
  for (const auto& n : sim::BuiltInProfileNames()) names += (names.empty() ? "" : ", ") + n;
  return "Usage: quillon [OPTIONS] MACHINEKEY\n"
         "       quillon config ...\n"
         "\n"
         "Runs Quillon against its embedded CMM simulator. MACHINEKEY names the\n"
         "simulated machine: a built-in profile (" +
         names +
         ")\n"
         "or the path of a profile file.\n"
         "\n"
         "  --answers FILE      operator script: each line answers the next question\n"
         "  --transcript FILE   every posted batch as one JSON object per line\n"
         "  --report FILE       the host's report (default: on the screen, marked \"report|\")\n"
         "  --language LCID     the host's operator language (default 1033; 0: the\n"
         "                      registry's DefaultLanguage)\n"
         "  --started-by-host   the host starts Quillon itself (no StartAgent)\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 orderly end, 2 failed start, 3 failure, 4 operator script\n"
         "ran out or gave an answer of the wrong kind.\n";
}

bool OpenOperatorScript(const std::string& path, std::ifstream& in, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "the operator script " + path + " is a folder";
    return false;
  }
  in.open(path, std::ios::binary);
  if (!in) {
    error = "cannot read the operator script " + path;
    return false;
  }
  return true;
}

}  // namespace app
