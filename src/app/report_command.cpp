/*
 * Renders a results file as an HTML report page and writes it with the caller's FileWriter.
 * RunReportCommand parses the options, then loads and re-evaluates the file through
 * LoadResultsFile. It opens a string table in the chosen language with OpenReportTexts, turns that
 * table into the page's words and separators with ReportLanguageOf, and writes the page. A usage
 * error returns 2 and a read or write failure returns 1, each after one line on err; on success
 * the path written goes to out.
 */
#include "app/report_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <limits>
#include <ostream>

#include "app/results_file_reader.h"
#include "common/app_error.h"
#include "main/own_texts.h"
#include "texts/string_table.h"

namespace app {

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

}  // namespace

// InitStrings comes before SetLanguage. An AppError from SetLanguage falls back to 1033, the
// Windows locale ID for English (United States); an error on that second call is not caught here.
void OpenReportTexts(texts::StringTable& table, std::int32_t locale_id) {
  table.InitStrings();
  try {
    table.SetLanguage(locale_id);
  } catch (const common::AppError&) {
    std::int32_t english = 1033;
    table.SetLanguage(english);
  }
}

results::ReportLanguage ReportLanguageOf(texts::StringTable& table) {
  results::ReportLanguage lang;
  // The lambda holds the table by reference, which is why the table must outlive the returned
  // language.
  lang.text = [&table](std::int32_t id) { return table.GetText(id); };
  const std::string code = table.language_code();
  // Three language codes count as German; every other code gets the decimal point and the HTML
  // language "en".
  const bool german = code == "DEU" || code == "DEA" || code == "DES";
  lang.decimal_separator = german ? ',' : '.';
  lang.html_lang = german ? "de" : "en";
  lang.plot_texts = quillon::ResultTextsFrom(table);
  return lang;
}

int RunReportCommand(const std::vector<std::string>& args, platform::Platform& platform,
                     const FileWriter& write, std::ostream& out, std::ostream& err) {
  std::string file, output, mpe_text, rule_text;
  std::int32_t language = 0;
  CLI::App cli;
  cli.set_help_flag();
  cli.allow_windows_style_options(false);  // "/path" is a file on every system
  cli.add_option("file", file)->required();
  cli.add_option("--output,-o", output);
  cli.add_option("--mpe", mpe_text);
  cli.add_option("--decision", rule_text);
  cli.add_option("--language", language)
      ->check(CLI::Range(0, std::numeric_limits<std::int32_t>::max()));
  try {
    cli.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& e) {
    err << "quillon report: " << e.what()
        << "\nusage: quillon report FILE.json [--output FILE.html] [--mpe A+L/K] "
           "[--decision simple|guarded] [--language LCID]\n";
    return kUsage;
  }
  int status = kOk;
  const auto loaded = LoadResultsFile("quillon report", file, mpe_text, rule_text, err, status);
  if (!loaded) return status;
  // The string table is opened only after the file has loaded, so usage and read errors return
  // before it is needed.
  texts::StringTable table(platform);
  OpenReportTexts(table, language);
  // Without --output the page goes beside the file: "runs/x.json" becomes "runs/x.html", and a
  // name without an extension gets ".html" appended.
  if (output.empty()) output = std::filesystem::path(file).replace_extension(".html").string();
  std::string error;
  if (!write(output,
             results::ReportHtml(loaded->measurement, loaded->evaluation, ReportLanguageOf(table)),
             error)) {
    err << "quillon report: " << error << "\n";
    return kFailed;
  }
  out << "written: " << output << "\n";
  return kOk;
}

}  // namespace app
