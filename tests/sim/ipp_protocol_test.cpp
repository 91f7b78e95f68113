// The I++ DME line format: commands and replies as a strict server and a
// strict client read them, values by name, errors by severity, and a byte
// stream split into CR LF lines.
#include "sim/ipp_protocol.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace sim::ipp {
namespace {

// One parse covers a leading-dot fraction, an exponent and a comma without a following space;
// NumberOf finds a dotted name such as Tool.PtMeasPar.Approach as one whole name, and IJK keeps
// its three numbers as nested arguments.
TEST(IppProtocolTest, CommandsAreReadWithTheirTagNameAndNestedArguments) {
  std::string why;
  const auto c = ParseCommand(
      "00012 PtMeas(X(100), Y(-2.5e1),Z(.5), IJK(0,0,1), Tool.PtMeasPar.Approach(2))", why);
  ASSERT_TRUE(c) << why;
  EXPECT_EQ(c->tag, "00012");
  EXPECT_EQ(c->name, "PtMeas");
  ASSERT_EQ(c->args.size(), 5u);
  EXPECT_EQ(NumberOf(c->args, "Y"), -25);
  EXPECT_EQ(NumberOf(c->args, "Z"), 0.5);
  EXPECT_EQ(NumberOf(c->args, "Tool.PtMeasPar.Approach"), 2);
  const Value* ijk = Find(c->args, "IJK");
  ASSERT_NE(ijk, nullptr);
  EXPECT_EQ(ijk->args.size(), 3u);
  EXPECT_EQ(Format(*ijk), "IJK(0, 0, 1)");

  // AbortE is accepted under an E tag, while the table below refuses it under a plain tag and
  // refuses Home under an E tag.
  const auto s = ParseCommand("E0003 AbortE()", why);
  ASSERT_TRUE(s) << why;
  EXPECT_TRUE(s->args.empty());
  // A quoted argument comes back as kString without its quotes; a bare word such as MachineCsy
  // comes back as kName.
  const auto named = ParseCommand("00001 ChangeTool(\"Probe 2\")", why);
  ASSERT_TRUE(named) << why;
  EXPECT_EQ(named->args[0].kind, Value::Kind::kString);
  EXPECT_EQ(named->args[0].text, "Probe 2");
  const auto csy = ParseCommand("00002 SetCoordSystem(MachineCsy)", why);
  ASSERT_TRUE(csy) << why;
  EXPECT_EQ(csy->args[0].kind, Value::Kind::kName);
}

// ParseCommand's third argument receives the error number: 0001 for tag faults (too short, zero,
// letters, an empty line, an E tag and a name that do not match), 0002 for a missing space after
// the tag, 0007 for a tab or bytes above 0x7F in the name, and 0008 for the other syntax faults.
TEST(IppProtocolTest, MalformedCommandsAreRefusedWithTheProtocolErrorNumber) {
  struct Case {
    const char* line;
    const char* number;
  } cases[] = {
      {"12 Home()", "0001"},         {"00000 Home()", "0001"},
      {"E0000 Home()", "0001"},      {"0001a Home()", "0001"},
      {"00001Home()", "0002"},       {"00001  Home()", "0008"},
      {"00001 Home", "0008"},        {"00001 Home(", "0008"},
      {"00001 Home())", "0008"},     {"00001 GoTo(X(1),, Y(2))", "0008"},
      {"00001 GoTo(X(1e))", "0008"}, {"00001 GoTo(X(-))", "0008"},
      {"00001 Say(\"open)", "0008"}, {"00001 Home() x", "0008"},
      {"00001 AbortE()", "0001"},    {"E0001 Home()", "0001"},
      {"00001 Ho\tme()", "0007"},    {"00001 H\xC3\xA9me()", "0007"},
      {"00001 Tool.()", "0008"},     {"", "0001"},
  };
  for (const auto& c : cases) {
    std::string why, number;
    EXPECT_FALSE(ParseCommand(c.line, why, &number)) << c.line;
    EXPECT_EQ(number, c.number) << c.line << ": " << why;
    EXPECT_FALSE(why.empty()) << c.line;
  }
}

// Reply items are looked up by name, so their order on the line does not matter.
TEST(IppProtocolTest, RepliesAreReadByMarkerAndTheirDataByNameInAnyOrder) {
  std::string why;
  const auto ack = ParseReply("00012 &", why);
  ASSERT_TRUE(ack) << why;
  EXPECT_EQ(ack->marker, '&');
  const auto data = ParseReply("00012 # ER(1), IJK(0, 0, 1), Z(-5), X(100.25), Y(20)", why);
  ASSERT_TRUE(data) << why;
  EXPECT_EQ(data->marker, '#');
  EXPECT_EQ(NumberOf(data->items, "X"), 100.25);
  EXPECT_EQ(NumberOf(data->items, "Y"), 20);
  EXPECT_EQ(NumberOf(data->items, "Z"), -5);
  EXPECT_EQ(NumberOf(data->items, "Q"), std::nullopt);
  // NumberOf answers nullopt both when the name is missing and when its item holds more than one
  // number.
  EXPECT_EQ(NumberOf(data->items, "IJK"), std::nullopt);  // three numbers, not one
  const auto event = ParseReply("E0000 # KeyPress(\"Done\")", why);
  ASSERT_TRUE(event) << why;
  EXPECT_EQ(event->tag, kEventTag);

  // ErrorOf keeps the error number as text, so the leading zero of 0507 survives, and ErrorItem
  // writes the item back character for character.
  const auto error = ParseReply("00012 ! Error(2, 0507, \"GoTo\", \"Machine not homed\")", why);
  ASSERT_TRUE(error) << why;
  const auto e = ErrorOf(*error);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->severity, 2);
  EXPECT_EQ(e->number, "0507");
  EXPECT_EQ(e->command, "GoTo");
  EXPECT_EQ(e->text, "Machine not homed");
  EXPECT_EQ(ErrorItem(*e), "Error(2, 0507, \"GoTo\", \"Machine not homed\")");

  // Refused in turn: no marker, an unknown marker, text after &, # with no data, a tag of letters,
  // an unclosed item, an Error with two fields, a severity of 12 and a trailing control byte.
  for (const char* bad :
       {"00012", "00012 ", "00012 ?", "00012 & x", "00012 #", "abcde &", "00012 # X(1",
        "00012 ! Error(2, 0507)", "00012 ! Error(12, 1, \"a\", \"b\")", "00012 # X(1)\x01"})
    EXPECT_FALSE(ParseReply(bad, why)) << bad;
}

// Number must write no exponent, even for 1e-7 and the smallest denormal, and its text must read
// back as exactly the same double.
TEST(IppProtocolTest, NumbersGoOnTheWireInPlainNotationAndReadBackExactly) {
  for (double v : {0.0, 1.0, -0.5, 12.345678901234567, 1e-7, -123456.789, 0.1 + 0.2,
                   std::numeric_limits<double>::denorm_min()}) {
    const std::string text = Number(v);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    std::string why;
    const auto c = ParseCommand("00001 GoTo(X(" + text + "))", why);
    ASSERT_TRUE(c) << text << ": " << why;
    EXPECT_EQ(NumberOf(c->args, "X"), v) << text;
  }
  EXPECT_EQ(Quoted("say \"hi\""), "\"say 'hi'\"");
}

// A line is handed out only once its CR LF has arrived; Pending reports bytes held for an
// unfinished line.
TEST(IppProtocolTest, TheStreamIsSplitIntoCrLfLinesWhateverThePackets) {
  LineSplitter s;
  s.Feed("00001 &\r\n00001 # X(");
  auto line = s.Next();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "00001 &");
  EXPECT_TRUE(line->fault.empty());
  EXPECT_FALSE(s.Next());
  EXPECT_TRUE(s.Pending());
  s.Feed("1)\r");
  EXPECT_FALSE(s.Next());
  s.Feed("\n00001 %\n");
  line = s.Next();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "00001 # X(1)");
  // The bare LF that ends "00001 %" yields a line with its fault set.
  line = s.Next();
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->fault.empty()) << "a bare LF";
  EXPECT_FALSE(s.Pending());

  // Once kMaxLine is passed with no line end, the buffered bytes come out as one faulted line and
  // nothing stays pending.
  s.Feed(std::string(LineSplitter::kMaxLine + 1, 'x'));
  line = s.Next();
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->fault.empty()) << "an endless line";
  EXPECT_FALSE(s.Pending());
}

}  // namespace
}  // namespace sim::ipp
