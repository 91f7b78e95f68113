/*
 * Reads, checks, writes and vets step bar data files. ReadStepBarData loads the whole file through
 * the platform's regular-file reader. FileParser then pulls items from ItemReader in the fixed
 * file order, turns each into a number with ParseDecimal and checks each count against the
 * record's capacity. Writing runs the other way: StepBarDataText builds the complete text first,
 * and WriteStepBarData hands it to the platform only when every value fitted its field.
 */
#include "program/step_bar_file.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "platform/platform.h"
#include "platform/regular_file.h"
#include "texts/number_format.h"

namespace quillon {

namespace {

// A data file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Hands out the free-format items of the file's text with their line
// numbers.
class ItemReader {
 public:
  explicit ItemReader(std::string text) : text_(std::move(text)) {}

  // The next item, or nullopt at the end of the text.
  std::optional<std::string> Next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    // Blanks before an item are skipped but a CR or LF is not, so an empty line, or the end of a
    // line right after a comma, yields an empty item, which then fails as a number.
    if (pos_ >= text_.size()) return std::nullopt;
    // The line is noted before the item is consumed, so item_line() names the line the item
    // started on even after the cursor has passed its line end.
    item_line_ = line_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\r' && text_[pos_] != '\n')
      ++pos_;
    std::string item = text_.substr(start, pos_ - start);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    // A comma keeps the line count, so '1,2' gives two items of the same line; CR LF, a lone CR
    // and a lone LF each advance it by one.
    if (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
    } else {
      if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
      ++line_;
    }
    return item;
  }
  int item_line() const { return item_line_; }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int item_line_ = 1;
};

// A decimal number as the file writes it: optional sign, digits with at
// most one period, an optional exponent. Nothing else, whatever the locale.
std::optional<double> ParseDecimal(const std::string& item) {
  if (item.empty()) return std::nullopt;
  // A leading '+' is stepped over because std::from_chars accepts a '-' but not a '+'.
  std::size_t start = item[0] == '+' ? 1 : 0;
  // The filter keeps out forms from_chars would otherwise read, such as 'inf' and 'nan', and any
  // blank inside the item.
  for (std::size_t i = start; i < item.size(); ++i) {
    const char c = item[i];
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  }
  double value = 0;
  const char* first = item.data() + start;
  const char* last = item.data() + item.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // The whole item must be consumed, so '1.2.3' stops at the second period and is refused; a value
  // beyond the range of double fails with a range error.
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

class FileParser {
 public:
  FileParser(const std::string& path, std::string text) : path_(path), items_(std::move(text)) {}

  // Stops at the first fault with the message in error(); items before the fault are already
  // written into `record`, which is why ReadStepBarData passes a copy.
  bool Parse(StepBarData& record) {
    const auto maker = items_.Next();
    if (!maker) return Fail("the file is empty");
    record.BarMaker = *maker;
    // Any other maker is still read, with StepPitch keeping what the record held;
    // MeasurableProblem is what refuses such a bar.
    if (*maker == "MOORE") {
      record.StepPitch = 25.4;
    } else if (*maker == "WEBBER") {
      record.StepPitch = 25;
    }
    if (!Count("face count", StepBarData::kMaxFaces, record.FaceCount)) return false;
    record.FacePositions[0] = 0;
    for (std::int32_t i = 1; i <= record.FaceCount; ++i)
      if (!Number("face position " + std::to_string(i), record.FacePositions[i])) return false;
    return Points("plane", record.PlanePointCount, record.PlanePoints) &&
           Points("line", record.LinePointCount, record.LinePoints);
  }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& what) {
    error_ = "Step bar data file " + path_ + ": " + what;
    return false;
  }
  // Uses the line of the item just fetched, so it must follow the Next() call that returned the
  // faulty item.
  bool FailAtLine(const std::string& what) {
    return Fail("line " + std::to_string(items_.item_line()) + ": " + what);
  }

  bool Number(const std::string& what, double& value) {
    const auto item = items_.Next();
    if (!item) return Fail("the file ends before the " + what);
    const auto number = ParseDecimal(*item);
    if (!number) return FailAtLine("the " + what + " is not a number: '" + Shown(*item) + "'");
    value = *number;
    return true;
  }

  bool Count(const std::string& what, std::int32_t capacity, std::int32_t& count) {
    double value = 0;
    if (!Number(what, value)) return false;
    // Counts are read as decimals, so '3', '3.0' and '3e0' all give 3; '2.5' is refused here and a
    // face count of 51 by the range check.
    if (value != std::floor(value))
      return FailAtLine("the " + what + " is not a whole number: " + texts::NumToText(value));
    if (value < 0 || value > capacity)
      return FailAtLine("the " + what + " " + texts::NumToText(value) + " lies outside 0 to " +
                        std::to_string(capacity));
    // The range check keeps this cast exact and every later index inside the fixed arrays.
    count = static_cast<std::int32_t>(value);
    return true;
  }

  bool Points(const std::string& table, std::int32_t& count,
              std::array<BarPoint, StepBarData::kMaxPoints + 1>& points) {
    if (!Count(table + " point count", StepBarData::kMaxPoints, count)) return false;
    for (std::int32_t i = 1; i <= count; ++i) {
      const std::string name = table + " point " + std::to_string(i);
      if (!Number("X of the " + name, points[i].X) || !Number("Y of the " + name, points[i].Y))
        return false;
    }
    return true;
  }

  // An item as shown in a message: a long one is cut.
  static std::string Shown(const std::string& item) {
    return item.size() <= 40 ? item : item.substr(0, 40) + "...";
  }

  std::string path_;
  ItemReader items_;
  std::string error_;
};

// A count is written as ' N ' and CR LF; the reader trims the blanks, so it reads back as 'N'.
std::string CountLine(std::int32_t count) { return " " + texts::LongToText(count) + " \r\n"; }

}  // namespace

bool ReadStepBarData(const std::string& path, StepBarData& record, std::string& error) {
  // Only a regular file is read, checked on the handle it is read from: a
  // pipe or a device would block or never end.
  std::string text;
  int error_number = 0;
  switch (platform::ReadRegularFile(path, kMaxFileBytes, text, error_number)) {
    case platform::FileRead::kRead:
      break;
    case platform::FileRead::kMissing:
      error = "Step bar data file " + path + ": cannot be opened (it does not exist)";
      return false;
    case platform::FileRead::kNotRegular:
      error = "Step bar data file " + path + ": cannot be opened (it is not a regular file)";
      return false;
    case platform::FileRead::kTooLarge:
      error = "Step bar data file " + path + ": cannot be read (too large for a data file)";
      return false;
    case platform::FileRead::kFailed:
      error = "Step bar data file " + path + ": cannot be read (" +
              std::generic_category().message(error_number) + ")";
      return false;
  }
  // The copy starts from the current record, so a failure leaves `record` untouched and entries
  // beyond the new counts keep their old values.
  StepBarData read = record;
  FileParser parser(path, std::move(text));
  if (!parser.Parse(read)) {
    error = parser.error();
    return false;
  }
  record = read;
  return true;
}

bool FitsDataField(double value) {
  // The pattern has five integer places, a period and five decimals, 11 characters; a minus sign
  // on a five-digit value makes 12, so 12345.6 fits and -12345.6 does not.
  return std::isfinite(value) && texts::FormatNumber(value, kDataFieldPattern, '.').size() <= 11;
}

bool StepBarDataText(const StepBarData& record, std::string& text, std::string& error) {
  // The reader ends an item at a comma or line end, so such a maker would not read back as one
  // item.
  if (record.BarMaker.find_first_of(",\r\n") != std::string::npos) {
    error = "the bar maker '" + record.BarMaker + "' cannot be written as one item";
    return false;
  }
  // Checked before any loop so that the indexes stay inside the fixed arrays.
  if (record.FaceCount < 0 || record.FaceCount > StepBarData::kMaxFaces ||
      record.PlanePointCount < 0 || record.PlanePointCount > StepBarData::kMaxPoints ||
      record.LinePointCount < 0 || record.LinePointCount > StepBarData::kMaxPoints) {
    error = "a count lies outside the record's capacity";
    return false;
  }
  std::string out = record.BarMaker + "\r\n";
  // After a misfit the values are still walked, but only the first misfit's message is kept, and
  // `text` is assigned only when all fitted.
  bool fits = true;
  auto number = [&](double value, const std::string& what) {
    if (!FitsDataField(value)) {
      if (fits)
        error = "the " + what + " " + texts::NumToText(value) + " does not fit the file's field";
      fits = false;
      return;
    }
    out += texts::FormatField(value, kDataFieldPattern, '.') + "\r\n";
  };
  out += CountLine(record.FaceCount);
  for (std::int32_t i = 1; i <= record.FaceCount; ++i)
    number(record.FacePositions[i], "position of face " + std::to_string(i));
  out += CountLine(record.PlanePointCount);
  for (std::int32_t i = 1; i <= record.PlanePointCount; ++i) {
    number(record.PlanePoints[i].X, "X of plane point " + std::to_string(i));
    number(record.PlanePoints[i].Y, "Y of plane point " + std::to_string(i));
  }
  out += CountLine(record.LinePointCount);
  for (std::int32_t i = 1; i <= record.LinePointCount; ++i) {
    number(record.LinePoints[i].X, "X of line point " + std::to_string(i));
    number(record.LinePoints[i].Y, "Y of line point " + std::to_string(i));
  }
  if (!fits) return false;
  text = std::move(out);
  return true;
}

bool WriteStepBarData(platform::Platform& platform, const std::string& path,
                      const StepBarData& record, std::string& error) {
  std::string text;
  std::string why;
  if (!StepBarDataText(record, text, why)) {
    error = "Step bar data file " + path + " not written: " + why;
    return false;
  }
  // The text is complete before the platform is called, so a value that does not fit leaves any
  // existing file unchanged.
  if (!platform.ReplaceFile(path, text, why)) {
    error = "Step bar data file " + path + " not written: " + why;
    return false;
  }
  return true;
}

std::string MeasurableProblem(const StepBarData& record) {
  // Only the first failing check is reported, so an unknown maker hides a shortage of points.
  if (record.BarMaker != "MOORE" && record.BarMaker != "WEBBER")
    return "the bar maker '" + record.BarMaker + "' is neither MOORE nor WEBBER";
  if (record.FaceCount < 1) return "the bar has no faces beyond face 0";
  if (record.PlanePointCount < 3) return "the alignment needs at least 3 plane points";
  if (record.LinePointCount < 2) return "the alignment needs at least 2 line points";
  return "";
}

}  // namespace quillon
