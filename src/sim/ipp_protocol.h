// The I++ DME wire format: command and reply lines, their tags, the values
// they carry (numbers, strings, names and calls such as "X(100)" or
// "IJK(0,0,1)"), errors with their severity, and the splitting of a byte
// stream into CR LF ended lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sim::ipp {

// A value of a command's or a reply's argument list.
struct Value {
  enum class Kind { kNumber, kString, kName, kCall };
  Kind kind = Kind::kNumber;
  double number = 0;
  std::string text;         // a number as written, the string, the name, or the call's name
  std::vector<Value> args;  // a call's arguments
};

// "00012 GoTo(X(100), Y(20))": the tag, the command's name and its arguments.
struct Command {
  std::string tag;
  std::string name;
  std::vector<Value> args;
};

// A reply: the tag, its marker ('&' acknowledged, '#' data, '%' complete,
// '!' error) and, for data and errors, the items after it.
struct Reply {
  std::string tag;
  char marker = '&';
  std::vector<Value> items;
};

// The four parts of an error reply "Error(2, 0507, "GoTo", "Machine not homed")".
struct ErrorInfo {
  int severity = 0;
  std::string number;  // four digits, as sent
  std::string command;
  std::string text;
};

inline constexpr char kEventTag[] = "E0000";
inline constexpr int kDefaultPort = 1294;

// True for "00001" to "99999" (ordinary) or "E0000" to "E9999" (fast
// queue and events).
bool ValidTag(const std::string& tag);

// Parses a command line (without its CR LF); nullopt with `why` set when it
// is malformed. `error_number` gets the protocol error to answer with.
std::optional<Command> ParseCommand(const std::string& line, std::string& why,
                                    std::string* error_number = nullptr);
// Parses a reply line (without its CR LF); nullopt with `why` set.
std::optional<Reply> ParseReply(const std::string& line, std::string& why);
// The error of an error reply; nullopt when the reply is none or malformed.
std::optional<ErrorInfo> ErrorOf(const Reply& reply);

// The item called `name` among `items` ("X" finds "X(12.5)"), or null.
const Value* Find(const std::vector<Value>& items, const std::string& name);
// The single number of the item called `name` ("X(12.5)": 12.5).
std::optional<double> NumberOf(const std::vector<Value>& items, const std::string& name);

// The shortest text that reads back as `value`, in the wire's number form.
std::string Number(double value);
// `text` as a quoted string (quotes inside it become apostrophes).
std::string Quoted(const std::string& text);
// "Error(s, nnnn, "command", "text")".
std::string ErrorItem(const ErrorInfo& error);
// A value as it is written on the wire.
std::string Format(const Value& value);

// Splits a byte stream into lines. Each line ends with CR LF; a line with
// a bare LF, a byte outside printable ASCII, or more than `kMaxLine` bytes
// is malformed.
class LineSplitter {
 public:
  static constexpr std::size_t kMaxLine = 65536;
  struct Line {
    std::string text;
    std::string fault;  // empty for a well-formed line
  };
  void Feed(const std::string& bytes);
  // The next complete line, or nullopt.
  std::optional<Line> Next();
  // Bytes received but not yet ended by a line end.
  bool Pending() const { return !buffer_.empty(); }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
};

}  // namespace sim::ipp
