// The hive file format: parser and writer.
#include "platform/hive/hive_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/hive/hive_builder.h"
#include "platform/hive/hive_file.h"
#include "platform/pe/pe_string_resources.h"
#include "platform/registry.h"

namespace platform::hive {

namespace {

// --- Text helpers ----------------------------------------------------------

std::string_view Trim(std::string_view s) {
  // Only spaces and tabs count as blanks; a CR at a line end has already been removed by
  // SplitLines.
  const char* blanks = " \t";
  std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses 1 to `max_digits` hex digits making up all of `s`.
std::optional<std::uint32_t> ParseHex(std::string_view s, std::size_t max_digits) {
  // The digit cap keeps the value in range: eight hex digits fit 32 bits, so "1f" gives 31 while a
  // ninth digit fails instead of overflowing.
  if (s.empty() || s.size() > max_digits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : s) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The first quote or backslash of `s` from `pos` on, else s.size().
std::size_t FindQuoteOrEscape(std::string_view s, std::size_t pos) {
  while (pos < s.size() && s[pos] != '"' && s[pos] != '\\') ++pos;
  return pos;
}

// --- Parser ----------------------------------------------------------------

// The registry types whose data is text: in a UTF-16 file, their hex data
// is UTF-16 too.
bool IsTextType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

class Parser {
 public:
  // `utf16_data`: text-typed hex data is UTF-16 and is read as UTF-8 text.
  Parser(Tree& tree, ParseError& error, bool utf16_data)
      : tree_(tree), error_(error), utf16_data_(utf16_data) {}

  bool Run(std::string_view text) {
    // lines_ holds views into `text`, so the text must outlive the run; ParseHive keeps its
    // converted copy alive across it.
    SplitLines(text);
    std::size_t i = 0;
    while (i < lines_.size() && Trim(lines_[i]).empty()) ++i;
    // Blank lines before the header are skipped, and a text of nothing but blanks parses as a hive
    // with no keys.
    if (i == lines_.size()) return true;  // an empty hive
    std::string_view header = Trim(lines_[i]);
    // The header is compared exactly, case included, and may be either kHiveHeader or the older
    // REGEDIT4 line.
    if (header != kHiveHeader && header != "REGEDIT4") {
      return Fail(
          i, "not a registry hive (the first line must be \"" + std::string(kHiveHeader) + "\")");
    }
    for (++i; i < lines_.size(); ++i) {
      std::string_view line = Trim(lines_[i]);
      if (line.empty() || line.front() == ';') continue;
      // ValueLine may advance i past hex continuation lines, so the loop resumes after the last
      // line it used.
      bool ok = line.front() == '[' ? KeyLine(i, line) : ValueLine(i);
      if (!ok) return false;
    }
    // The tree is filled only after every line has parsed, so a failed parse leaves its keys as
    // they were.
    tree_.local_machine = local_machine_.Build();
    tree_.classes_root = classes_root_.Build();
    return true;
  }

 private:
  void SplitLines(std::string_view text) {
    std::size_t start = 0;
    // The <= lets an empty text or a last line without a newline still give a line; text ending in
    // a newline gives a trailing empty line.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
      // One CR before each LF is dropped, so CR LF files read like LF ones.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  bool Fail(std::size_t index, std::string reason) {
    // Lines are reported from 1, counting the header and blank lines.
    error_.line = static_cast<int>(index) + 1;
    error_.reason = std::move(reason);
    return false;
  }

  bool KeyLine(std::size_t index, std::string_view line) {
    // The line starts with '[' so it is not empty; "[" alone or "[abc" fails here.
    if (line.back() != ']') return Fail(index, "a key line must end with \"]\"");
    line = line.substr(1, line.size() - 2);
    bool remove = !line.empty() && line.front() == '-';
    if (remove) line.remove_prefix(1);
    while (!line.empty() && line.back() == '\\') line.remove_suffix(1);  // as SplitPath does
    std::vector<std::string_view>& names = names_;
    names.clear();
    // "HKEY_LOCAL_MACHINE\Software\X" splits into three names; "[]" and "[-]" give none and fail
    // below as empty.
    for (std::size_t start = 0; !line.empty();) {
      std::size_t end = line.find('\\', start);
      names.push_back(line.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    if (names.empty()) return Fail(index, "empty key name");
    KeyBuilder* root = SameName(names[0], "HKEY_LOCAL_MACHINE")  ? &local_machine_
                       : SameName(names[0], "HKEY_CLASSES_ROOT") ? &classes_root_
                                                                 : nullptr;
    if (root == nullptr) {
      return Fail(index, "unknown root key \"" + std::string(names[0]) +
                             "\" (HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT expected)");
    }
    // Depth counts the names below the root, so "HKEY_LOCAL_MACHINE\A\B" has depth 2.
    if (names.size() - 1 > kMaxDepth) return Fail(index, "key nested too deep");
    // Every name is checked before the tree changes, so a bad name anywhere in the line adds no
    // part of the path.
    for (std::size_t n = 1; n < names.size(); ++n) {
      if (!ValidKeyName(names[n])) {
        return Fail(index, "invalid key name \"" + std::string(names[n]) + "\"");
      }
    }
    if (remove) {
      // Clearing current_ makes any value line after a removal fail until the next key line.
      current_ = nullptr;
      if (names.size() == 1) return Fail(index, "a root key cannot be removed");
      KeyBuilder* parent = root;
      // Walks down to the parent; when a key on the way is missing, nothing is removed and the
      // line still succeeds.
      for (std::size_t n = 1; parent != nullptr && n + 1 < names.size(); ++n) {
        parent = parent->FindSubkey(names[n]);
      }
      if (parent != nullptr) parent->RemoveSubkey(names.back());
      return true;
    }
    current_ = root;
    // Missing keys along the path are created and existing ones reused, so repeating a key line
    // adds to the same key.
    for (std::size_t n = 1; n < names.size(); ++n) current_ = &current_->AddSubkey(names[n]);
    return true;
  }

  // Reads a quoted string starting at s[pos] == '"'; moves pos past it.
  bool QuotedString(std::size_t index, std::string_view s, std::size_t& pos, std::string& out) {
    for (++pos; pos < s.size(); ++pos) {
      const std::size_t stop = FindQuoteOrEscape(s, pos);
      // Plain runs are appended in one piece; the loop stops only at quotes and backslashes.
      out.append(s.substr(pos, stop - pos));  // the plain run up to the next quote or escape
      pos = stop;
      if (pos == s.size()) break;
      if (s[pos] == '"') {
        ++pos;
        return true;
      }
      if (pos + 1 >= s.size() || (s[pos + 1] != '\\' && s[pos + 1] != '"')) {
        return Fail(index, "bad escape in a quoted string (only \\\\ and \\\" are allowed)");
      }
      // The escaped character is appended and the loop step moves past it, so "a\"b" reads as a"b.
      out += s[++pos];
    }
    return Fail(index, "unterminated quoted string");
  }

  // index is a reference: hex data continued on later lines moves the caller's line counter to the
  // last line used.
  bool ValueLine(std::size_t& index) {
    std::size_t first = index;
    if (current_ == nullptr) return Fail(first, "a value outside of any key");
    std::string_view line = Trim(lines_[index]);
    std::string name;
    std::size_t pos = 0;
    // @ is the default value, stored under the empty name.
    if (line.front() == '@') {
      pos = 1;
    } else if (line.front() == '"') {
      if (!QuotedString(first, line, pos, name)) return false;
      if (!ValidValueName(name)) return Fail(first, "invalid value name");
    } else {
      return Fail(first, "unrecognised line (expected [key], \"name\"=..., @=... or ;comment)");
    }
    std::string_view rest = Trim(line.substr(pos));
    if (rest.empty() || rest.front() != '=') return Fail(first, "\"=\" expected after the name");
    rest = Trim(rest.substr(1));
    // name=- removes the value, and removing a value that does not exist does nothing.
    if (rest == "-") {
      current_->RemoveValue(name);
      return true;
    }
    if (!rest.empty() && rest.front() == '"') {
      std::string text;
      std::size_t p = 0;
      if (!QuotedString(first, rest, p, text)) return false;
      if (p != rest.size()) return Fail(first, "unexpected text after the closing quote");
      // Quoted text is stored with one terminating NUL, so "hi" becomes h, i, NUL, the form
      // PlainText looks for when writing.
      text += '\0';
      current_->PutValue(name, kRegSz, std::move(text));
      return true;
    }
    if (StartsWithNoCase(rest, "dword:")) {
      // Stored little endian, so dword:0000002a becomes the bytes 2a 00 00 00; shorter forms such
      // as dword:2a are accepted.
      std::optional<std::uint32_t> v = ParseHex(rest.substr(6), 8);
      if (!v) return Fail(first, "dword: needs one to eight hex digits");
      std::string data(4, '\0');
      for (int b = 0; b < 4; ++b) data[b] = static_cast<char>((*v >> (8 * b)) & 0xFF);
      current_->PutValue(name, kRegDword, std::move(data));
      return true;
    }
    std::uint32_t type = kRegBinary;
    if (StartsWithNoCase(rest, "hex:")) {
      rest.remove_prefix(4);
    } else if (StartsWithNoCase(rest, "hex(")) {
      std::size_t close = rest.find("):");
      std::optional<std::uint32_t> t =
          close == std::string_view::npos ? std::nullopt : ParseHex(rest.substr(4, close - 4), 8);
      if (!t) return Fail(first, "hex(N): needs a hex type number N");
      type = *t;
      // close + 2 skips the "):", leaving only the byte list.
      rest.remove_prefix(close + 2);
    } else {
      return Fail(first, "unrecognised value data (expected \"text\", dword:, hex: or hex(N):)");
    }
    std::string data;
    while (true) {
      // A trailing backslash continues the byte list on the next line, which is trimmed and read
      // as further bytes.
      bool more = !rest.empty() && rest.back() == '\\';
      if (more) rest.remove_suffix(1);
      if (!HexBytes(index, rest, data)) return false;
      if (!more) break;
      // A continuation on the last line fails and is reported at that last line.
      if (++index >= lines_.size()) return Fail(index - 1, "the hex data continues past the end");
      rest = Trim(lines_[index]);
    }
    // In a UTF-16 file the hex bytes of text types were UTF-16 units, and they are stored as UTF-8
    // so the tree holds its text in one encoding.
    if (utf16_data_ && IsTextType(type)) {
      // Data that is no proper UTF-16 stays as it was.
      if (std::optional<std::string> text = Utf16ToUtf8Strict(data)) data = std::move(*text);
    }
    current_->PutValue(name, type, std::move(data));
    return true;
  }

  bool HexBytes(std::size_t index, std::string_view s, std::string& out) {
    s = Trim(s);
    while (!s.empty()) {
      // Items are separated by commas with blanks around them allowed: "01, ff" gives the bytes 01
      // and ff, and "hex:" alone gives no bytes.
      std::size_t comma = s.find(',');
      std::string_view item = Trim(s.substr(0, comma));
      std::optional<std::uint32_t> byte = ParseHex(item, 2);
      // An empty item, as in "01,,02", or an item of three or more digits fails.
      if (!byte) return Fail(index, "bad hex byte \"" + std::string(item) + "\"");
      out += static_cast<char>(*byte);
      if (comma == std::string_view::npos) break;
      s = Trim(s.substr(comma + 1));
    }
    return true;
  }

  Tree& tree_;
  ParseError& error_;
  const bool utf16_data_;
  std::vector<std::string_view> lines_;
  // Reused for every key line, so its storage is not reallocated each time.
  std::vector<std::string_view> names_;  // the names of the key line being read
  KeyBuilder local_machine_{"HKEY_LOCAL_MACHINE"};
  KeyBuilder classes_root_{"HKEY_CLASSES_ROOT"};
  // Null before the first key line and after a removal line.
  KeyBuilder* current_ = nullptr;  // the key of the last key line
};

// --- Writer ----------------------------------------------------------------

std::string Quote(std::string_view s) {
  std::string out = "\"";
  out.reserve(s.size() + 2);
  while (true) {
    // Backslashes and quotes get a backslash before them, the inverse of QuotedString, so a"b is
    // written as "a\"b".
    const std::size_t stop = FindQuoteOrEscape(s, 0);
    out.append(s.substr(0, stop));
    if (stop == s.size()) break;
    out += '\\';
    out += s[stop];
    s.remove_prefix(stop + 1);
  }
  out += '"';
  return out;
}

// A text value is written as "text" when that reads back to the same bytes:
// one terminating NUL, no other NUL and no line break.
bool PlainText(const Value& value) {
  const std::string& d = value.data;
  // The first CR, LF or NUL must be the last byte: "ab" plus NUL qualifies, while "a" NUL "b" NUL
  // or "a" LF "b" NUL is written as hex instead.
  return value.type == kRegSz && !d.empty() && d.back() == '\0' &&
         std::find_if(d.begin(), d.end(),
                      [](char c) { return c == '\r' || c == '\n' || c == '\0'; }) == d.end() - 1;
}

// Writes the tree as UTF-8 text. With `utf16_data`, text-typed hex data is
// written as UTF-16, as in the registry editor's UTF-16 files; a text that
// is no proper UTF-8 cannot be so written and clears `representable()`.
class Writer {
 public:
  explicit Writer(bool utf16_data) : utf16_data_(utf16_data) {}

  std::string Write(const Tree& tree) {
    out_ = std::string(kHiveHeader) + "\n\n";
    WriteKey(tree.local_machine, tree.local_machine.name, true);
    WriteKey(tree.classes_root, tree.classes_root.name, true);
    return std::move(out_);
  }
  bool representable() const { return representable_; }

 private:
  void WriteValue(const Value& value) {
    std::string line = value.name.empty() ? "@=" : Quote(value.name) + "=";
    if (PlainText(value)) {
      // The terminating NUL is left out, since reading the quoted string adds it back.
      out_ += line + Quote(std::string_view(value.data).substr(0, value.data.size() - 1)) + "\n";
      return;
    }
    char buffer[16];
    // Only four-byte data uses dword:, and DWORD data of any other size falls through to hex so
    // that no byte is lost.
    if (value.type == kRegDword && value.data.size() == 4) {
      std::uint32_t v = 0;
      // Bytes are put back together little endian and printed as eight lowercase digits: 2a 00 00
      // 00 gives dword:0000002a.
      for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(value.data[b]);
      std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(v));
      out_ += line + "dword:" + buffer + "\n";
      return;
    }
    if (value.type == kRegBinary) {
      line += "hex:";
    } else {
      // Other types print their number in hex, matching hex(N): in the parser; 16 bytes hold the
      // longest, hex(ffffffff):.
      std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
      line += buffer;
    }
    std::string_view data = value.data;
    std::optional<std::string> utf16;
    // UTF-8 that cannot be converted is written as its own bytes and clears representable_, which
    // makes WriteHive fall back to a UTF-8 file.
    if (utf16_data_ && IsTextType(value.type)) {
      utf16 = Utf8ToUtf16(data);
      if (utf16) data = *utf16;
      representable_ = representable_ && utf16.has_value();
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
      std::snprintf(buffer, sizeof buffer, "%02x",
                    static_cast<unsigned>(static_cast<unsigned char>(data[i])));
      line += buffer;
      if (i + 1 < data.size()) {
        line += ',';
        // Wrapping comes only after a comma once the line reaches 76 characters; the backslash and
        // two-space indent are what ValueLine reads back as a continuation.
        if (line.size() >= 76) {  // wrap long data as the registry editor does
          out_ += line + "\\\n";
          line = "  ";
        }
      }
    }
    out_ += line + "\n";
  }

  void WriteKey(const Key& key, const std::string& path, bool is_root) {
    // Root keys without values get no key line, but every subkey gets one even when empty, so
    // empty keys survive writing and reading back.
    if (!is_root || !key.values.empty()) {
      out_ += "[" + path + "]\n";
      for (const Value& value : key.values) WriteValue(value);
      out_ += "\n";
    }
    // Paths are built by joining names with backslashes, as in HKEY_CLASSES_ROOT\.txt.
    for (const Key& subkey : key.subkeys) WriteKey(subkey, path + "\\" + subkey.name, false);
  }

  const bool utf16_data_;
  bool representable_ = true;
  std::string out_;
};

// The UTF-16LE file, with its byte order mark and CR LF line ends, of a
// UTF-8 text; nothing when the text is no proper UTF-8.
std::optional<std::string> Utf16File(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  // Each LF gets a CR before it; UTF-8 continuation bytes never equal '\n', so no multi-byte
  // character is split.
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::optional<std::string> utf16 = Utf8ToUtf16(crlf);
  if (!utf16) return std::nullopt;
  // FF FE is the mark EncodingOf looks for when the file is read back.
  return "\xFF\xFE" + *utf16;
}

}  // namespace

bool ParseHive(std::string_view text, Tree& tree, ParseError& error) {
  const Encoding encoding = EncodingOf(text);
  std::string converted;
  if (encoding == Encoding::kUtf16) {
    // A UTF-16 unit becomes at most three bytes of UTF-8.
    converted = pe::Utf16ToUtf8(text.substr(2), text.size() / 2 * 3);
    text = converted;
  }
  // A UTF-8 mark is removed, including one that comes from a leading U+FEFF in a UTF-16 file.
  if (EncodingOf(text) == Encoding::kUtf8WithMark) text.remove_prefix(3);
  if (!Parser(tree, error, encoding == Encoding::kUtf16).Run(text)) return false;
  // The encoding is recorded only on success, and WriteHive uses it to write the file back in the
  // same form.
  tree.encoding = encoding;
  return true;
}

std::string WriteHive(const Tree& tree) {
  if (tree.encoding == Encoding::kUtf16) {
    Writer writer(true);
    std::string text = writer.Write(tree);
    if (writer.representable()) {
      // Reached only when every text converted; otherwise control falls through to the UTF-8
      // writer below.
      if (std::optional<std::string> file = Utf16File(text)) return std::move(*file);
    }
    // Text that UTF-16 cannot hold keeps its bytes in a UTF-8 file instead.
  }
  std::string text = Writer(false).Write(tree);
  // A UTF-16 tree that falls back here gets no byte order mark, since its encoding is not
  // kUtf8WithMark.
  return tree.encoding == Encoding::kUtf8WithMark ? "\xEF\xBB\xBF" + text : text;
}

}  // namespace platform::hive
