// The operator texts of the axis measurement by string ID (fetched and
// filled with the helpers of program/dialogue.h).
#pragma once

#include <cstdint>
#include <string>

#include "program/dialogue.h"
#include "program/program.h"
#include "texts/message_format.h"

namespace quillon::axis_measurement {

// Set-up questions.
inline constexpr std::int32_t kTextSerialNumber = 164033;  // HeaderEntryA
// The answer is trimmed and upper-cased, then asked again until it is X, Y or Z;
// DeriveMeasurementConstants turns X, Y and Z into axis rows 2, 3 and 4.
inline constexpr std::int32_t kTextCustomer = 164034;      // HeaderEntryB
inline constexpr std::int32_t kTextAxis = 164036;
// The integer is asked again until it is at least 10. Together with the bar maker, it chooses the
// step increment and limits the usable faces.
inline constexpr std::int32_t kTextAxisLength = 164037;
// The integer is asked again until it lies from 1 to 3.
inline constexpr std::int32_t kTextRunCount = 164038;
// Only an answer of exactly "Y" gives millimetres and micrometres. Any other answer gives the inch
// formats and factors.
inline constexpr std::int32_t kTextMetric = 164076;
// Any answer but "Y" clears the temperature command, sends nothing and skips the next two
// questions.
inline constexpr std::int32_t kTextTemperatureWanted = 164121;
// Any answer but "N" gives the plain sensor command "IT 11.7" and skips the typed entry.
inline constexpr std::int32_t kTextTemperatureFromSensors = 164122;
inline constexpr std::int32_t kTextTemperatureEntry = 164123;
// This text is shown when the typed temperature is not wholly a number; the entry question then
// comes again.
inline constexpr std::int32_t kTextTemperatureNotANumber = 164400;
// The bar editor uses the same two IDs, 164154 and 164155, as its file selection title and file
// label.
inline constexpr std::int32_t kTextSelectFile = 164154;
inline constexpr std::int32_t kTextDataFile = 164155;
inline constexpr std::int32_t kTextPassLimit = 164156;
// Bar set-up and alignment.
inline constexpr std::int32_t kTextSetUpBar = 164055;
inline constexpr std::int32_t kTextTouchStartFace = 164056;
inline constexpr std::int32_t kTextPlaneHint = 164057;
inline constexpr std::int32_t kTextPlanePoint = 164058;
inline constexpr std::int32_t kTextLinePoint = 164060;
inline constexpr std::int32_t kTextSideNextToFace = 164081;
// Runs and passes.
inline constexpr std::int32_t kTextStartFace = 164077;
inline constexpr std::int32_t kTextEndFace = 164078;
inline constexpr std::int32_t kTextBarBack = 164079;
inline constexpr std::int32_t kTextMoveBarTo = 164080;
inline constexpr std::int32_t kTextTouchStartThrice = 164082;
inline constexpr std::int32_t kTextTouchContinuedStartThrice = 164083;
inline constexpr std::int32_t kTextTouchFaceThrice = 164084;
inline constexpr std::int32_t kTextTouchFaceOnce = 164085;
inline constexpr std::int32_t kTextFurtherPass = 164086;
inline constexpr std::int32_t kTextWarning = 164087;
inline constexpr std::int32_t kTextFewPoints = 164088;
inline constexpr std::int32_t kTextNeedElevenPoints = 164089;
inline constexpr std::int32_t kTextIntervalsSoFar = 164090;
inline constexpr std::int32_t kTextFurtherPassAfterAll = 164091;
inline constexpr std::int32_t kTextMoveBarToward = 164092;
// Report.
inline constexpr std::int32_t kTextModel = 164029;
inline constexpr std::int32_t kTextRun = 164099;
inline constexpr std::int32_t kTextColumnsMetric = 164100;
inline constexpr std::int32_t kTextColumnsInch = 164101;
inline constexpr std::int32_t kTextColumnsRule = 164102;
inline constexpr std::int32_t kTextReportTitle = 164103;
inline constexpr std::int32_t kTextTestLabel = 164104;
inline constexpr std::int32_t kTextTestName = 164105;
inline constexpr std::int32_t kTextCustomerLabel = 164106;
inline constexpr std::int32_t kTextSerialLabel = 164107;
inline constexpr std::int32_t kTextDateLabel = 164108;
inline constexpr std::int32_t kTextMooreFile = 164109;
inline constexpr std::int32_t kTextWebberFile = 164110;
inline constexpr std::int32_t kTextTableMetricOneRun = 164111;
inline constexpr std::int32_t kTextTableMetricRuns = 164112;
inline constexpr std::int32_t kTextTableInchOneRun = 164113;
inline constexpr std::int32_t kTextTableInchRuns = 164114;
inline constexpr std::int32_t kTextColumnsOneRun = 164115;  // 164116, 164117 for 2, 3 runs
inline constexpr std::int32_t kTextRange = 164118;
inline constexpr std::int32_t kTextPassSummary = 164119;
inline constexpr std::int32_t kTextFewPointsMark = 164120;

}  // namespace quillon::axis_measurement
