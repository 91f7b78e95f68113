/*
 * Reads Quillon's main command line with CLI11 into a CommandLine, then checks the MPE and
 * decision rule texts with the results parsers so that a bad value fails before any run. It also
 * builds the usage text, whose list of built-in machines comes from the simulator's profiles. It
 * opens an operator script too, telling a folder apart from an unreadable file.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "results/evaluation.h"
#include "results/mpe.h"
#include "sim/profile.h"

namespace app {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  CLI::App cli;
  // set_help_flag() with no arguments removes CLI11's own help flag, so -h and --help can be added
  // below as a plain flag.
  cli.set_help_flag();                     // help is ours: Quillon prints its own usage text
  cli.allow_windows_style_options(false);  // "/path" is a file on every system
  // CLI11 leaves an option's variable untouched when the option is absent, so the field keeps
  // whatever value CommandLine gives it.
  cli.add_option("--answers", cl.answers);
  cli.add_option("--transcript", cl.transcript);
  cli.add_option("--report", cl.report);
  cli.add_option("--ipp-log", cl.ipp_log);
  cli.add_option("--results", cl.results);
  cli.add_option("--mpe", cl.mpe);
  cli.add_option("--decision", cl.decision);
  cli.add_option("--history", cl.history);
  // Range keeps the value between 0 and the int32 maximum, with 0 allowed.
  cli.add_option("--language", cl.language)
      ->check(CLI::Range(0, std::numeric_limits<std::int32_t>::max()));
  // disable_flag_override makes a flag refuse a value such as --version=false, which CLI11 would
  // otherwise accept.
  cli.add_flag("--csv-decimal-comma", cl.csv_decimal_comma)->disable_flag_override();
  cli.add_option("--host", cl.host)->check(CLI::IsMember({"simulator", "system"}));
  cli.add_flag("--started-by-host", cl.started_by_host)->disable_flag_override();
  cli.add_flag("-h,--help", cl.help)->disable_flag_override();
  cli.add_flag("--version", cl.version)->disable_flag_override();
  // This is the one positional argument, and a second bare word makes parse throw as an extra
  // argument.
  cli.add_option("machinekey", cl.machine_key);
  // CLI11's parse of a vector reads it from the back, so the arguments are reversed to keep their
  // order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    cli.parse(reversed);
  } catch (const CLI::ParseError& e) {
    error = e.what();
    // A ParseError whose message is empty still leaves a text for the caller.
    if (error.empty()) error = "cannot read the command line";
    return std::nullopt;
  }
  // Empty --mpe and --decision texts are not checked, and any other text must parse or the whole
  // line is refused; only whether ParseMpe succeeds matters here.
  if (!cl.mpe.empty()) {
    std::string why;
    if (!results::ParseMpe(cl.mpe, why)) {
      error = "--mpe: " + why;
      return std::nullopt;
    }
  }
  if (!cl.decision.empty() && !results::ParseDecisionRule(cl.decision)) {
    error = "--decision must be simple or guarded: '" + cl.decision + "'";
    return std::nullopt;
  }
  return cl;
}

std::string UsageText() {
  std::string names;
  // Joins the built-in names with commas, as in a, b, c, with no separator before the first name.
  for (const auto& n : sim::BuiltInProfileNames()) names += (names.empty() ? "" : ", ") + n;
  return "Usage: quillon [OPTIONS] MACHINEKEY\n"
         "       quillon config ...\n"
         "       quillon results FILE.json [--mpe A+L/K] [--decision RULE] [--svg FILE]\n"
         "                                 [--csv FILE] [--csv-decimal-comma]\n"
         "       quillon report FILE.json [--output FILE.html] [--mpe A+L/K] [--decision RULE]\n"
         "                                [--language LCID]\n"
         "       quillon history list|trend|show|import|exclude|include ...\n"
         "\n"
         "Runs Quillon against its embedded CMM simulator. MACHINEKEY names the\n"
         "simulated machine: a built-in profile (" +
         names +
         ")\n"
         "or the path of a profile file; a profile with a [link] section measures\n"
         "a real machine through its I++ DME server.\n"
         "\n"
         "  --answers FILE      operator script: each line answers the next question\n"
         "  --transcript FILE   every posted batch as one JSON object per line\n"
         "  --report FILE       the host's report (default: on the screen, marked \"report|\")\n"
         "  --ipp-log FILE      every I++ DME line sent to and received from the machine\n"
         "  --language LCID     the host's operator language (default 1033; 0: the\n"
         "                      registry's DefaultLanguage)\n"
         "  --results DIR       where the results files of a measurement go (default:\n"
         "                      Common\\ResultsDirectory, else ~/.local/share/quillon/results)\n"
         "  --mpe A+L/K         the axis's maximum permissible error in um, L in mm\n"
         "                      (default: Common\\LinearityMpe, else none)\n"
         "  --decision RULE     simple (a value passes within the MPE) or guarded (within\n"
         "                      the MPE less its uncertainty U); default:\n"
         "                      Common\\DecisionRule, else simple\n"
         "  --history URL       the calibration history: an SQLite file or postgresql://...\n"
         "                      (default: Common\\HistoryDatabase, else\n"
         "                      ~/.local/share/quillon/history.db)\n"
         "  --csv-decimal-comma the results CSV with semicolons and decimal commas\n"
         "                      (default: so when the regional settings use a comma)\n"
         "  --started-by-host   the host starts Quillon itself (no StartAgent)\n"
         "  --host simulator|system\n"
         "                      the embedded simulator, or the measuring host registered\n"
         "                      with Windows (default: the simulator for a simulated\n"
         "                      machine's name or profile file, else the system's host)\n"
         "  /RegServer [OPTIONS], /UnregServer\n"
         "                      register Quillon.Agent for the host (Windows, as an\n"
         "                      administrator); OPTIONS go with every start by the host\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 orderly end, 2 failed start, 3 failure, 4 operator script\n"
         "ran out or gave an answer of the wrong kind, 130 ended by Ctrl-C.\n";
}

// is_directory with an error code returns false on failure instead of throwing, so a missing path
// reaches open and gets the unreadable message.
bool OpenOperatorScript(const std::string& path, std::ifstream& in, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "the operator script " + path + " is a folder";
    return false;
  }
  // It is opened in binary mode so the script's bytes reach the reader unchanged.
  in.open(path, std::ios::binary);
  if (!in) {
    error = "cannot read the operator script " + path;
    return false;
  }
  return true;
}

}  // namespace app
