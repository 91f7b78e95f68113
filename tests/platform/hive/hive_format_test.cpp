// The hive file format: reading what people and the registry editor write,
// writing what reads back the same, and clear errors for anything else.
#include "platform/hive/hive_format.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/registry.h"

namespace platform::hive {
namespace {

// Walks from the local-machine root one part at a time, staying null once a part is missing, then
// looks up the value; gives null when the key or the value is absent.
const Value* Find(Tree& tree, const std::string& path, const std::string& name) {
  Key* key = &tree.local_machine;
  for (const std::string& part : SplitPath(path)) {
    key = key == nullptr ? nullptr : key->FindSubkey(part);
  }
  return key == nullptr ? nullptr : key->FindValue(name);
}

// Records a failed expectation carrying the error line and reason, so a refused text shows where
// it broke.
bool Parse(std::string_view text, Tree& tree) {
  ParseError error;
  bool ok = ParseHive(text, tree, error);
  EXPECT_TRUE(ok) << "line " << error.line << ": " << error.reason;
  return ok;
}

TEST(HiveFormatTest, ReadsTheExportFormat) {
  // The text covers CRLF lines, a comment, escaped quotes and backslashes, the default value @,
  // blanks around "=", a hex value continued by a trailing backslash, a value removed with "=-", a
  // key header repeated in another case, and a key deleted with [-...].
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common]\r\n"
      "\"DefaultLanguage\"=\"1031\"\r\n"
      "\"InstallDirectory\"=\"C:\\\\Program Files\\\\Quillon \\\"6\\\"\"\r\n"
      "@=\"default\"\r\n"
      "  \"Count\" = dword:0000002A\r\n"
      "\"Blob\"=hex:01,ff,\\\r\n"
      "  10\r\n"
      "\"Expand\"=hex(2):41,00,00,00\r\n"
      "\"Dropped\"=\"x\"\r\n"
      "\"Dropped\"=-\r\n"
      "[hkey_local_machine\\SOFTWARE\\corvane\\COMMON]\r\n"
      "\"Later\"=\"merged\"\r\n"
      "[HKEY_CLASSES_ROOT\\Quillon.Agent\\Clsid]\r\n"
      "@=\"{G}\"\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone\\Sub]\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\r\n";
  Tree tree;
  ASSERT_TRUE(Parse(text, tree));
  const std::string common = "SOFTWARE\\Corvane\\Common";
  struct Expected {
    const char* name;
    std::uint32_t type;
    std::string data;
  };
  // Text values are stored with their terminating NUL, so "1031" takes 5 bytes. dword:0000002A is
  // stored low byte first. "count" finds "Count", so value names match without regard to case
  // while keeping their written case.
  const Expected expected[] = {
      {"DefaultLanguage", kRegSz, std::string("1031\0", 5)},
      {"InstallDirectory", kRegSz, std::string("C:\\Program Files\\Quillon \"6\"\0", 29)},
      {"", kRegSz, std::string("default\0", 8)},
      {"count", kRegDword, std::string("\x2A\0\0\0", 4)},
      {"Blob", kRegBinary, std::string("\x01\xff\x10", 3)},
      {"Expand", kRegExpandSz, std::string("A\0\0\0", 4)},
      {"Later", kRegSz, std::string("merged\0", 7)},
  };
  for (const Expected& e : expected) {
    const Value* value = Find(tree, common, e.name);
    ASSERT_NE(value, nullptr) << e.name;
    EXPECT_EQ(value->type, e.type) << e.name;
    EXPECT_EQ(value->data, e.data) << e.name;
  }
  // A value removed with "=-" is gone even though it was set on the line before.
  EXPECT_EQ(Find(tree, common, "Dropped"), nullptr);
  EXPECT_EQ(Find(tree, "SOFTWARE\\Corvane\\Common", "count")->name, "Count");
  // Deleting the key with [-...] also took its subkey Sub.
  EXPECT_EQ(tree.local_machine.FindSubkey("SOFTWARE")->FindSubkey("Gone"), nullptr);
  EXPECT_NE(tree.classes_root.FindSubkey("Quillon.Agent"), nullptr);
}

// "a"=- removes A regardless of case, "b" replaces B in place keeping B's name and position, and
// the re-added A goes to the end. Removing K\SUB drops Sub with its value; the re-added "sub"
// comes after Other, with no values and its new case.
TEST(HiveFormatTest, RemovedValuesAndKeysComeBackAsNew) {
  const std::string text =
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=\"1\"\n\"B\"=\"2\"\n\"C\"=\"3\"\n\"a\"=-\n\"b\"=\"two\"\n"
      "\"A\"=\"again\"\n"
      "[HKEY_LOCAL_MACHINE\\K\\Sub]\n\"Old\"=\"x\"\n[HKEY_LOCAL_MACHINE\\K\\Other]\n"
      "[-HKEY_LOCAL_MACHINE\\K\\SUB]\n[HKEY_LOCAL_MACHINE\\K\\sub]\n";
  Tree tree;
  ASSERT_TRUE(Parse(text, tree));
  const Key& key = tree.local_machine.subkeys.at(0);
  std::vector<std::string> order;
  // c_str stops at the first NUL, so only the text part of each value is compared.
  for (const Value& value : key.values) order.push_back(value.name + "=" + value.data.c_str());
  EXPECT_EQ(order, (std::vector<std::string>{"B=two", "C=3", "A=again"}));
  ASSERT_EQ(key.subkeys.size(), 2u);
  EXPECT_EQ(key.subkeys[0].name, "Other");
  EXPECT_EQ(key.subkeys[1].name, "sub");
  EXPECT_TRUE(key.subkeys[1].values.empty());
}

TEST(HiveFormatTest, WritesWhatReadsBackTheSame) {
  Tree tree;
  // Names and data hold quotes, backslashes, "]" and line breaks, beside a REG_SZ without NUL,
  // empty values, a short dword and the qword and none types. All must survive a write and a parse
  // unchanged.
  Key& key = tree.local_machine.AddSubkey("SOFTWARE").AddSubkey("Corvane \"Q\" ]");
  key.PutValue("Plain", kRegSz, std::string("a \"quoted\" C:\\path\0", 19));
  key.PutValue("", kRegSz, std::string("default\0", 8));
  key.PutValue("na\"me\\", kRegSz, std::string("x\0", 2));
  key.PutValue("NoNul", kRegSz, "\x07\0\0\0");  // a copied DWORD
  key.PutValue("Lines", kRegSz, std::string("one\r\ntwo\0", 9));
  key.PutValue("Empty", kRegSz, "");
  key.PutValue("Dword", kRegDword, std::string("\x78\x56\x34\x12", 4));
  key.PutValue("ShortDword", kRegDword, "\x01");
  key.PutValue("Binary", kRegBinary, std::string(100, '\xAB'));
  key.PutValue("Qword", kRegQword, std::string(8, '\x01'));
  key.PutValue("None", kRegNone, "");
  key.AddSubkey("Empty Key");
  tree.classes_root.AddSubkey("CLSID").AddSubkey("{G}");
  tree.classes_root.PutValue("RootValue", kRegSz, std::string("r\0", 2));

  std::string text = WriteHive(tree);
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
  // The bytes 78 56 34 12, read low byte first, are the number 0x12345678.
  EXPECT_NE(text.find("\"Dword\"=dword:12345678\n"), std::string::npos);
  Tree back;
  ASSERT_TRUE(Parse(text, back));
  EXPECT_EQ(WriteHive(back), text);
  // A lookup in a different case still finds the written key.
  const Key* read = back.local_machine.FindSubkey("SOFTWARE")->FindSubkey("corvane \"q\" ]");
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->values.size(), key.values.size());
  for (std::size_t i = 0; i < key.values.size(); ++i) {
    EXPECT_EQ(read->values[i].name, key.values[i].name);
    EXPECT_EQ(read->values[i].type, key.values[i].type) << key.values[i].name;
    EXPECT_EQ(read->values[i].data, key.values[i].data) << key.values[i].name;
  }
  EXPECT_NE(read->FindSubkey("Empty Key"), nullptr);
  EXPECT_NE(back.classes_root.FindValue("RootValue"), nullptr);
}

// The registry editor's UTF-16LE form of a UTF-8 text of characters below
// U+10000, with its byte order mark.
std::string Utf16File(std::string_view utf8) {
  // Starts with the FF FE mark, then decodes each UTF-8 sequence of one to three bytes, taking six
  // bits from each continuation byte, and writes the code low byte first. For example, ü (C3 BC)
  // gives 0xFC, written FC 00.
  std::string utf16 = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t code = c;
    auto next = [&] { return static_cast<unsigned char>(utf8[++i]) & 0x3Fu; };
    if (c >= 0xE0) {
      code = (c & 0x0Fu) << 12;
      code |= next() << 6;
      code |= next();
    } else if (c >= 0xC0) {
      code = ((c & 0x1Fu) << 6) | next();
    }
    utf16 += static_cast<char>(code & 0xFF);
    utf16 += static_cast<char>(code >> 8);
  }
  return utf16;
}

// In a UTF-16 file, hex(2) and hex(7) data are UTF-16 and are read into UTF-8: 5c,00,fc,00 becomes
// a backslash and C3 BC. "Odd" holds a single byte, no whole UTF-16 unit, so it is kept as it is.
// Plain hex is never converted.
TEST(HiveFormatTest, ReadsTheRegistryEditorsUtf16FilesAndWritesThemBackSo) {
  // "Müller €" as text, as expandable text (hex(2)) and as multi-text
  // (hex(7)): the hex data of a UTF-16 file is UTF-16 as well.
  const std::string file = Utf16File(
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
      "\"N\"=\"M\xC3\xBCller \xE2\x82\xAC\"\r\n"
      "\"Path\"=hex(2):25,00,50,00,46,00,25,00,5c,00,fc,00,00,00\r\n"
      "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
      "\"Odd\"=hex(2):41\r\n"
      "\"Bin\"=hex:41,00\r\n\r\n");
  Tree tree;
  ASSERT_TRUE(Parse(file, tree));
  EXPECT_EQ(tree.encoding, Encoding::kUtf16);
  const std::pair<const char*, std::string> expected[] = {
      {"N", std::string("M\xC3\xBCller \xE2\x82\xAC\0", 12)},
      {"Path", std::string("%PF%\\\xC3\xBC\0", 8)},
      {"Multi", std::string("a\0b\0\0", 5)},
      {"Odd", "A"},  // no UTF-16: kept as it is
      {"Bin", std::string("A\0", 2)},
  };
  for (const auto& [name, data] : expected) EXPECT_EQ(Find(tree, "K", name)->data, data) << name;

  // Written back in the file's own encoding, byte for byte as read.
  tree.local_machine.subkeys.at(0).PutValue("Odd", kRegExpandSz, std::string("B\0", 2));
  const std::string written = WriteHive(tree);
  EXPECT_EQ(written,
            Utf16File("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n"
                      "\"N\"=\"M\xC3\xBCller \xE2\x82\xAC\"\r\n"
                      "\"Path\"=hex(2):25,00,50,00,46,00,25,00,5c,00,fc,00,00,00\r\n"
                      "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                      "\"Odd\"=hex(2):42,00,00,00\r\n"
                      "\"Bin\"=hex:41,00\r\n\r\n"));
}

TEST(HiveFormatTest, KeepsTheEncodingItFoundUnlessTheTextCannotBeHeld) {
  const std::string text =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\K]\n\"N\"=\"x\"\n\n";
  struct Case {
    std::string file;
    Encoding encoding;
  };
  // Plain UTF-8 and UTF-8 with a mark are each written back exactly as read.
  for (const Case& c :
       {Case{text, Encoding::kUtf8}, Case{"\xEF\xBB\xBF" + text, Encoding::kUtf8WithMark}}) {
    Tree tree;
    ASSERT_TRUE(Parse(c.file, tree));
    EXPECT_EQ(tree.encoding, c.encoding);
    EXPECT_EQ(WriteHive(tree), c.file);
  }
  // Bytes that are no UTF-8 cannot go into a UTF-16 file: the hive is then
  // written as UTF-8, losing nothing.
  for (std::uint32_t type : {kRegSz, kRegExpandSz}) {
    Tree tree;
    ASSERT_TRUE(Parse(Utf16File(text), tree));
    // A lone \xFC byte is no UTF-8, so the writer switches to plain UTF-8 with LF lines. The byte
    // and the existing value read back unchanged.
    tree.local_machine.subkeys.at(0).PutValue("Latin1", type, std::string("M\xFCller\0", 7));
    const std::string written = WriteHive(tree);
    EXPECT_EQ(written.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    Tree back;
    ASSERT_TRUE(Parse(written, back));
    EXPECT_EQ(Find(back, "K", "Latin1")->data, std::string("M\xFCller\0", 7));
    EXPECT_EQ(Find(back, "K", "N")->data, std::string("x\0", 2));
  }
}

TEST(HiveFormatTest, EmptyTextIsAnEmptyHive) {
  // Empty or blank text needs no header line.
  for (const char* text : {"", "\n\n", "  \r\n"}) {
    Tree tree;
    EXPECT_TRUE(Parse(text, tree));
    EXPECT_TRUE(tree.local_machine.subkeys.empty());
  }
}

TEST(HiveFormatTest, ErrorsNameTheLine) {
  const std::string header = "Windows Registry Editor Version 5.00\n";
  struct Case {
    std::string text;
    int line;
    const char* reason_part;
  };
  const Case cases[] = {
      {"[HKEY_LOCAL_MACHINE\\K]\n", 1, "first line"},
      {"\x7F"
       "ELF\x01\x02\x00\x00",
       1, "not a registry hive"},
      {header + "\"a\"=\"b\"\n", 2, "outside of any key"},
      {header + "[HKEY_CURRENT_USER\\K]\n", 2, "unknown root"},
      {header + "[HKEY_LOCAL_MACHINE\\K\n", 2, "must end"},
      {header + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 2, "invalid key name"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"C:\\path\"\n", 3, "bad escape"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"open\n", 3, "unterminated"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"b\" junk\n", 3, "after the closing"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:123456789\n", 3, "dword"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=hex:01,zz\n", 3, "bad hex byte"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=hex(x):01\n", 3, "hex(N)"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\n\"a\"=hex:01,\\", 4, "past the end"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=hex:01,\\\n 02,\\\n zz\n", 5, "bad hex"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\nname=value\n", 3, "unrecognised line"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"\n", 3, "\"=\" expected"},
      {header + "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=text\n", 3, "unrecognised value"},
      {header + "[-HKEY_LOCAL_MACHINE]\n", 2, "root key cannot"},
  };
  for (const Case& c : cases) {
    Tree tree;
    ParseError error;
    EXPECT_FALSE(ParseHive(c.text, tree, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.reason.find(c.reason_part), std::string::npos)
        << c.text << " gave: " << error.reason;
  }
}

TEST(HiveFormatTest, DeepKeysAreRefused) {
  std::string path = "HKEY_LOCAL_MACHINE";
  // kMaxDepth+1 parts below the root, one beyond the limit; "REGEDIT4" is accepted as a header
  // too.
  for (std::size_t i = 0; i <= kMaxDepth; ++i) path += "\\k";
  Tree tree;
  ParseError error;
  EXPECT_FALSE(ParseHive("REGEDIT4\n[" + path + "]\n", tree, error));
  EXPECT_NE(error.reason.find("too deep"), std::string::npos);
}

// No byte sequence crashes the parser, and whatever it accepts writes back
// stably: random bytes, and random damage to a valid hive.
TEST(HiveFormatTest, SurvivesRandomAndDamagedInput) {
  const std::string valid =
      "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Common]\n"
      "\"DefaultLanguage\"=\"1031\"\n\"Blob\"=hex:01,02,\\\n  03\n@=dword:00000001\n"
      "\"T\"=hex(2):41,00\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n";
  // Weighted toward the format's own characters so that random text often comes close to valid
  // lines.
  const std::string alphabet =
      "[]\\\"=@:,;-()\r\n hexdword0123456789abcdefHKEY_LOCAL_MACHINE\xFF\xFE";
  // A fixed seed makes every run repeat the same inputs.
  std::mt19937 random(20240611);
  auto byte = [&](bool from_alphabet) {
    return from_alphabet ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
  };
  // One round in three builds up to 199 random bytes, drawn from the alphabet on even rounds and
  // from any byte on odd ones. The other rounds make one to four edits to the valid hive: replace
  // a byte, insert one, or erase up to eight.
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    if (round % 3 == 0) {
      std::size_t length = random() % 200;
      for (std::size_t i = 0; i < length; ++i) text += byte(round % 2 == 0);
    } else {
      text = valid;
      for (int edits = 1 + random() % 4; edits > 0; --edits) {
        std::size_t at = random() % text.size();
        switch (random() % 3) {
          case 0:
            text[at] = byte(true);
            break;
          case 1:
            text.insert(at, 1, byte(random() % 2 == 0));
            break;
          default:
            text.erase(at, 1 + random() % 8);
            break;
        }
        // An erase can empty the text, and the next edit takes a position modulo its size, which
        // must not be zero.
        if (text.empty()) text = "x";
      }
    }
    Tree tree;
    ParseError error;
    // Accepted text must write out to a hive that parses and writes the same again, a fixed point
    // after one round. Refused text must name a line from 1 and a reason.
    if (ParseHive(text, tree, error)) {
      std::string written = WriteHive(tree);
      Tree again;
      ASSERT_TRUE(ParseHive(written, again, error)) << error.reason;
      ASSERT_EQ(WriteHive(again), written);
    } else {
      EXPECT_GE(error.line, 1);
      EXPECT_FALSE(error.reason.empty());
    }
  }
}

}  // namespace
}  // namespace platform::hive
