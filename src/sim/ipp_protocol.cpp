/*
 * Parses and writes I++ DME lines. ParseCommand and ParseReply first check that every byte is
 * printable ASCII and that the five-character tag is valid. They then hand the rest of the line to
 * Reader, which walks it with one cursor and builds nested Values recursively through List, One,
 * Name and Num. ErrorOf, Find and NumberOf pick parts out of parsed values, while Number, Quoted,
 * ErrorItem and Format write values back in the same form. LineSplitter sits in front of the
 * parsers: Feed appends raw bytes, and each Next call cuts off one LF-ended line and reports CR LF
 * and length faults.
 */
#include "sim/ipp_protocol.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "sim/text_util.h"

namespace sim::ipp {

namespace {

// These are ASCII-only tests, so no other byte ever counts as a digit or letter, whatever the
// locale.
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads values from a line, strictly: every fault ends the parse with a
// reason.
class Reader {
 public:
  // Keeps a reference to `s`, so the line must outlive the Reader; `at` is the index where reading
  // starts.
  Reader(const std::string& s, std::size_t at) : s_(s), at_(at) {}

  // Only spaces are skipped as blanks before the end is checked.
  bool AtEnd() {
    Blanks();
    return at_ == s_.size();
  }
  std::size_t at() const { return at_; }

  // A comma-separated list up to `close` ('\0': the end of the line).
  bool List(char close, std::vector<Value>& out, std::string& why) {
    // An empty list is accepted before any value is read: "()" for a closing character, or nothing
    // left when `close` is '\0'.
    Blanks();
    if (close != '\0' && Peek() == close) {
      ++at_;
      return true;
    }
    if (close == '\0' && at_ == s_.size()) return true;
    for (;;) {
      Value v;
      if (!One(v, why)) return false;
      out.push_back(std::move(v));
      Blanks();
      if (close != '\0' && Peek() == close) {
        ++at_;
        return true;
      }
      if (close == '\0' && at_ == s_.size()) return true;
      // After a comma, One is called again, so a trailing comma as in "X(1,)" fails there with
      // "unexpected ')'".
      if (Peek() != ',') {
        why = at_ == s_.size() ? "the line ends inside an argument list"
                               : "expected ',' at position " + std::to_string(at_ + 1);
        return false;
      }
      ++at_;
    }
  }

  // Accepts a letter followed by letters, digits, '.' and '_', so "Tool.PtMeasPar.Speed" is one
  // name. A trailing '.' fails, but `name` has already been set by then. If the first character is
  // not a letter, nothing is read and `name` is left untouched.
  bool Name(std::string& name) {
    const std::size_t start = at_;
    if (!Letter(Peek())) return false;
    while (at_ < s_.size() &&
           (Letter(s_[at_]) || Digit(s_[at_]) || s_[at_] == '.' || s_[at_] == '_'))
      ++at_;
    name = s_.substr(start, at_ - start);
    return name.back() != '.';
  }

  // Returns '\0' past the end, so callers can test the next character without a bounds check.
  char Peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }
  void Skip() { ++at_; }

 private:
  void Blanks() {
    while (at_ < s_.size() && s_[at_] == ' ') ++at_;
  }

  // Parses a single value and moves the cursor past it; nested calls recurse through List.
  bool One(Value& v, std::string& why) {
    Blanks();
    const char c = Peek();
    if (c == '"') {
      // There is no escape: a string ends at the next quote, so a string can never contain '"'
      // (Quoted writes such quotes as apostrophes).
      const auto end = s_.find('"', at_ + 1);
      if (end == std::string::npos) {
        why = "a string without its closing quote";
        return false;
      }
      v.kind = Value::Kind::kString;
      v.text = s_.substr(at_ + 1, end - at_ - 1);
      at_ = end + 1;
      return true;
    }
    if (Digit(c) || c == '-' || c == '+' || c == '.') return Num(v, why);
    if (Letter(c)) {
      if (!Name(v.text)) {
        why = "a name ends with '.'";
        return false;
      }
      // The '(' must follow the name directly: in "X (1)" the name X is taken alone, and the
      // enclosing list then fails at the '('.
      if (Peek() != '(') {
        v.kind = Value::Kind::kName;
        return true;
      }
      ++at_;
      v.kind = Value::Kind::kCall;
      return List(')', v.args, why);
    }
    why = c == '\0' ? "an argument is missing at the end of the line"
                    : std::string("unexpected '") + c + "' at position " + std::to_string(at_ + 1);
    return false;
  }

  // Consumes a sign, digits, an optional fraction and an exponent, then lets ParseNumber judge the
  // whole text. `digits` counts integer and fraction digits, so "-", "+" or "." alone fail.
  bool Num(Value& v, std::string& why) {
    const std::size_t start = at_;
    if (Peek() == '-' || Peek() == '+') ++at_;
    std::size_t digits = 0;
    while (Digit(Peek())) ++at_, ++digits;
    if (Peek() == '.') {
      ++at_;
      while (Digit(Peek())) ++at_, ++digits;
    }
    // The exponent is taken only when a digit follows the 'e' or its sign; in "1e" the 'e' stays
    // unread, so the enclosing list fails at it.
    if (digits > 0 && (Peek() == 'e' || Peek() == 'E')) {
      std::size_t e = at_ + 1;
      if (e < s_.size() && (s_[e] == '-' || s_[e] == '+')) ++e;
      if (e < s_.size() && Digit(s_[e])) {
        at_ = e;
        while (Digit(Peek())) ++at_;
      }
    }
    // `text` keeps the number as written, e.g. "0507" with its leading zero, which ErrorOf and
    // Format rely on.
    v.text = s_.substr(start, at_ - start);
    const auto n = ParseNumber(v.text);
    if (digits == 0 || !n) {
      why = "not a number: '" + v.text + "'";
      return false;
    }
    v.kind = Value::Kind::kNumber;
    v.number = *n;
    return true;
  }

  const std::string& s_;
  std::size_t at_;
};

// Bytes below 32 or above 126 fail, including tab and every non-ASCII byte; the reported position
// is 1-based.
bool Printable(const std::string& line, std::string& why) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 32 || c > 126) {
      why = "a character that is not printable ASCII at position " + std::to_string(i + 1);
      return false;
    }
  }
  return true;
}

}  // namespace

// "E0000" and "00001" pass; "00000", "A0001" and "0001" fail.
bool ValidTag(const std::string& tag) {
  if (tag.size() != 5) return false;
  for (std::size_t i = 1; i < 5; ++i)
    if (!Digit(tag[i])) return false;
  if (tag[0] == 'E') return true;
  return Digit(tag[0]) && tag != "00000";
}

// Checks run in a fixed order, and the first failure decides the error number: bytes (0007), tag
// (0001), the blank after the tag (0002), command syntax (0008), and last the fast-queue match
// (0001).
std::optional<Command> ParseCommand(const std::string& line, std::string& why,
                                    std::string* error_number) {
  auto fail = [&](const char* number, const std::string& text) -> std::optional<Command> {
    if (error_number) *error_number = number;
    why = text;
    return std::nullopt;
  };
  if (!Printable(line, why)) return fail("0007", why);
  Command c;
  // A line shorter than five characters yields a short tag, which ValidTag rejects.
  c.tag = line.substr(0, 5);
  if (!ValidTag(c.tag)) return fail("0001", "not a tag: '" + c.tag + "'");
  if (c.tag == kEventTag) return fail("0001", "the tag E0000 is the server's own");
  if (line.size() < 6 || line[5] != ' ') return fail("0002", "no blank after the tag");
  // Reading starts right after exactly one blank, so a second blank makes Name fail.
  Reader r(line, 6);
  if (!r.Name(c.name)) return fail("0008", "expected a command name after the tag");
  if (r.Peek() != '(') return fail("0008", "expected '(' after " + c.name);
  r.Skip();
  if (!r.List(')', c.args, why)) return fail("0008", why);
  if (!r.AtEnd()) return fail("0008", "text after the command's closing ')'");
  // A fast command has an 'E' tag and a name ending in 'E': "E0001 AbortE()" passes, while "00001
  // AbortE()" and "E0001 Home()" fail.
  const bool fast = c.tag[0] == 'E', fast_name = c.name.back() == 'E';
  if (fast != fast_name)
    return fail("0001", fast ? "a tag E.... needs a command of the fast queue"
                             : "a command of the fast queue needs a tag E....");
  return c;
}

// Follows ParseCommand's layout but takes the marker at index 6 and reports only through `why`.
std::optional<Reply> ParseReply(const std::string& line, std::string& why) {
  if (!Printable(line, why)) return std::nullopt;
  Reply r;
  r.tag = line.substr(0, 5);
  if (!ValidTag(r.tag)) {
    why = "a reply without a valid tag";
    return std::nullopt;
  }
  if (line.size() < 7 || line[5] != ' ') {
    why = "a reply without its marker";
    return std::nullopt;
  }
  r.marker = line[6];
  // Acknowledge and complete lines must carry nothing else once the rest is trimmed.
  if (r.marker == '&' || r.marker == '%') {
    if (Trim(line.substr(7)).empty()) return r;
    why = std::string("text after the marker '") + r.marker + "'";
    return std::nullopt;
  }
  if (r.marker != '#' && r.marker != '!') {
    why = std::string("an unknown marker '") + r.marker + "'";
    return std::nullopt;
  }
  // Data and error items run to the end of the line, with no closing character.
  Reader reader(line, 7);
  if (!reader.List('\0', r.items, why)) return std::nullopt;
  if (r.items.empty()) {
    why = std::string("no data after the marker '") + r.marker + "'";
    return std::nullopt;
  }
  // An error reply is accepted only in the exact form that ErrorOf reads.
  if (r.marker == '!' && !ErrorOf(r)) {
    why = "an error reply that is not Error(severity, number, command, text)";
    return std::nullopt;
  }
  return r;
}

// "Error(2, 0507, "GoTo", "Machine not homed")" gives severity 2 and number "0507", taken from the
// number's written text with its leading zero kept. The severity must be a whole number from 0 to
// 9.
std::optional<ErrorInfo> ErrorOf(const Reply& reply) {
  if (reply.marker != '!' || reply.items.size() != 1) return std::nullopt;
  const Value& e = reply.items[0];
  if (e.kind != Value::Kind::kCall || e.text != "Error" || e.args.size() != 4) return std::nullopt;
  const auto& a = e.args;
  if (a[0].kind != Value::Kind::kNumber || a[1].kind != Value::Kind::kNumber ||
      a[2].kind != Value::Kind::kString || a[3].kind != Value::Kind::kString)
    return std::nullopt;
  if (a[0].number != static_cast<int>(a[0].number) || a[0].number < 0 || a[0].number > 9)
    return std::nullopt;
  return ErrorInfo{static_cast<int>(a[0].number), a[1].text, a[2].text, a[3].text};
}

// Only calls match, and the first one with that name wins; a bare name or a string with the same
// text is passed over.
const Value* Find(const std::vector<Value>& items, const std::string& name) {
  for (const Value& v : items)
    if (v.kind == Value::Kind::kCall && v.text == name) return &v;
  return nullptr;
}

// "X(12.5)" gives 12.5; "X()", "X(1, 2)" or "X("a")" give nullopt.
std::optional<double> NumberOf(const std::vector<Value>& items, const std::string& name) {
  const Value* v = Find(items, name);
  if (!v || v->args.size() != 1 || v->args[0].kind != Value::Kind::kNumber) return std::nullopt;
  return v->args[0].number;
}

// Fixed notation with no precision gives the shortest digits that read back exactly: 12.5 gives
// "12.5" and 1e20 gives "100000000000000000000". On a conversion error the text is "0".
std::string Number(double value) {
  // Plain decimal notation, as short as reads back exactly.
  char buffer[1100];  // room for the smallest subnormal in plain notation
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

// For example, the text say "hi" comes out as "say 'hi'" in quotes.
std::string Quoted(const std::string& text) {
  std::string t = text;
  for (char& c : t)
    if (c == '"') c = '\'';
  return "\"" + t + "\"";
}

std::string ErrorItem(const ErrorInfo& error) {
  // The number is written unquoted, exactly as held, so "0507" stays four digits.
  return "Error(" + std::to_string(error.severity) + ", " + error.number + ", " +
         Quoted(error.command) + ", " + Quoted(error.text) + ")";
}

std::string Format(const Value& value) {
  switch (value.kind) {
    case Value::Kind::kNumber:
      // A parsed number is written back exactly as received; only numbers built in code, which
      // have empty text, go through Number.
      return value.text.empty() ? Number(value.number) : value.text;
    case Value::Kind::kString:
      return Quoted(value.text);
    case Value::Kind::kName:
      return value.text;
    case Value::Kind::kCall:
      break;
  }
  // Calls recurse, e.g. IJK(0, 0, 1), with ", " between the arguments.
  std::string out = value.text + "(";
  for (std::size_t i = 0; i < value.args.size(); ++i)
    out += (i ? ", " : "") + Format(value.args[i]);
  return out + ")";
}

// The consumed prefix is erased only once it is at least half the buffer, so most lines cost no
// copy of the rest. For example, 60 consumed bytes out of 100 are erased, but 40 out of 100 are
// not.
void LineSplitter::Feed(const std::string& bytes) {
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_ += bytes;
}

std::optional<LineSplitter::Line> LineSplitter::Next() {
  const auto lf = buffer_.find('\n', start_);
  if (lf == std::string::npos) {
    // While no LF has come, up to kMaxLine unended bytes are kept and the caller waits for more.
    if (buffer_.size() - start_ <= kMaxLine) return std::nullopt;
    // A line this long is no line of the protocol: drop what came so far.
    buffer_.clear();
    start_ = 0;
    // The caller gets a line with empty text and the fault; bytes fed after this start a fresh
    // line.
    return Line{"", "a line longer than " + std::to_string(kMaxLine) + " bytes"};
  }
  Line line;
  line.text = buffer_.substr(start_, lf - start_);
  start_ = lf + 1;
  // Without a CR before the LF, the text is returned whole with a fault; with one, the CR is
  // removed.
  if (line.text.empty() || line.text.back() != '\r') {
    line.fault = "a line not ended by CR LF";
  } else {
    line.text.pop_back();
  }
  // Once everything is consumed the buffer is emptied, so Pending() is false between lines.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return line;
}

}  // namespace sim::ipp
