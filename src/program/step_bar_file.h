// The step bar data file (".dat"): plain text, one item per line ended by
// CR LF, read item by item as free-format fields (an item ends at a comma
// or at the end of a line; blanks before it are skipped). In order: the bar
// maker, the face count and the face positions 1 to N, the plane point
// count and its points (X line, then Y line), the line point count and its
// points. Counts are written " N ", numbers in an 11-character field with
// five decimals and always a period.
#pragma once

#include <string>

#include "program/step_bar_data.h"

namespace platform {
class Platform;
}

namespace quillon {

// The number pattern of a data file's number lines.
inline constexpr char kDataFieldPattern[] = "####0.00000";
// The extension of step bar data files and the file dialog's filter.
inline constexpr char kDataFileFilter[] = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*";

// Reads the file at `path` into `record`. The file is checked while it is
// read: it must open, hold a number wherever a number belongs, give counts
// from 0 to the record's capacity and not end early. On any fault `record`
// is left as it was and `error` holds one line naming the file and the
// fault (with its line number). Entries beyond the new counts keep what the
// record held before, as they always have.
bool ReadStepBarData(const std::string& path, StepBarData& record, std::string& error);

// True when `value` can be written in the 11-character number field
// (-9999.99999 to 99999.99999 once rounded to five decimals).
bool FitsDataField(double value);

// The file's text for `record`; false with `error` when a value does not fit
// its field or the maker cannot be written as one item.
bool StepBarDataText(const StepBarData& record, std::string& text, std::string& error);

// Writes `record` to `path`, replacing an existing file atomically. False
// with `error` saying why; then no file was changed.
bool WriteStepBarData(platform::Platform& platform, const std::string& path,
                      const StepBarData& record, std::string& error);

// Why `record` cannot be measured with ("" when it can): an unknown maker,
// too few faces, plane points or line points for the alignment.
std::string MeasurableProblem(const StepBarData& record);

}  // namespace quillon
