// The Win32 automation layer in one process: an object of ours served
// through IDispatch and called by name through the client side, so every
// Variant conversion, coercion, by-reference write-back and exception
// travels the same path as between two programs.
#include "platform/automation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace {

using platform::AutoArg;
using platform::AutoNull;
using platform::AutoType;
using platform::AutoValue;
using platform::InvokeKind;
using platform::MemberInfo;
using platform::MemberKind;

// A served object whose member table gives each name, kind and argument types; Invoke receives a
// member by its position in that table, so the switch cases follow the table's order.
class Sample final : public platform::Served {
 public:
  const std::vector<MemberInfo>& Members() const override {
    static const std::vector<MemberInfo> members = {
        {"Echo", MemberKind::kMethod, {AutoType::kString}},
        {"Count", MemberKind::kMethod, {AutoType::kInt16}},
        {"Swap", MemberKind::kMethod, {AutoType::kString, AutoType::kBool}},
        {"Lines", MemberKind::kMethod, {AutoType::kStringArray}},
        {"Nothing", MemberKind::kPropertyGet, {}},
        {"s", MemberKind::kPropertyGetPut, {AutoType::kInt32, AutoType::kInt32}},
        {"Fail", MemberKind::kMethod, {}},
    };
    return members;
  }
  // The args arrive already converted to the declared types, and what Invoke writes into them goes
  // back only for arguments passed by reference.
  AutoValue Invoke(std::size_t member, InvokeKind kind, std::vector<AutoValue>& args) override {
    switch (member) {
      case 0:
        return std::get<std::string>(args[0]);
      case 1:
        return std::int32_t{std::get<std::int16_t>(args[0])};
      case 2:
        args[0] = std::string("changed");
        args[1] = !std::get<bool>(args[1]);
        return {};
      case 3: {
        std::string joined;
        for (const auto& line : std::get<std::vector<std::string>>(args[0])) joined += line + "|";
        return joined;
      }
      case 4:
        return AutoNull{};
      case 5:
        // A put brings the two indices first and the assigned value third; the cell keeps value
        // plus first index, so Put with indices 2, 0 and value 1.25 stores 3.25, and a get returns
        // the cell whatever the indices.
        if (kind == InvokeKind::kPut) {
          cell = std::get<double>(args[2]) + std::get<std::int32_t>(args[0]);
          return {};
        }
        return cell;
      default:
        // Every position not listed above, here only "Fail", throws an error whose number, source
        // and description must reach the caller unchanged.
        throw platform::AutomationError(5, "Sample.Fail", "The sample fails on purpose");
    }
  }
  double cell = 0;
};

class AutomationTest : public ::testing::Test {
 protected:
  platform::FakePlatform platform;
  std::unique_ptr<platform::Automation> automation = platform::MakeSystemAutomation(platform);
  std::shared_ptr<Sample> sample = std::make_shared<Sample>();
  // Calls made through object take the full client-to-server path into sample.
  std::shared_ptr<platform::AutoObject> object = automation->Expose(sample);
};

TEST_F(AutomationTest, MembersAreFoundByNameInAnyCaseAndArgumentsCoerced) {
  std::vector<AutoArg> args{{std::string("a text, \"quoted\"")}};
  EXPECT_EQ(std::get<std::string>(object->Call("ECHO", args)), "a text, \"quoted\"");
  args = {{std::int32_t{-21}}};  // a 32-bit count for a 16-bit argument
  EXPECT_EQ(std::get<std::int32_t>(object->Call("count", args)), -21);
  args = {{std::string("17")}};
  // The text "17" is coerced to the 16-bit argument.
  EXPECT_EQ(std::get<std::int32_t>(object->Call("Count", args)), 17);
  args = {{std::int32_t{40000}}};
  // 40000 is beyond the 16-bit range (at most 32767), so the coercion fails with an error.
  EXPECT_THROW(object->Call("Count", args), platform::AutomationError);
  args = {};
  EXPECT_THROW(object->Call("NoSuchMember", args), platform::AutomationError);
}

TEST_F(AutomationTest, ByReferenceArgumentsArrayNullAndIndexedProperties) {
  std::vector<AutoArg> args{{std::string("kept")}, {true, true}};
  object->Call("Swap", args);
  // The second field of an argument marks it as by reference; the first argument lacks that mark,
  // so Swap's change to it is dropped, while the inverted bool comes back.
  EXPECT_EQ(std::get<std::string>(args[0].value), "kept");  // by value: unchanged
  EXPECT_FALSE(std::get<bool>(args[1].value));
  args = {{std::string("text"), true}, {false, true}};
  object->Call("Swap", args);
  EXPECT_EQ(std::get<std::string>(args[0].value), "changed");

  args = {{std::vector<std::string>{"A", "", "B"}}};
  // An empty element still adds its "|", so three lines give "A||B|".
  EXPECT_EQ(std::get<std::string>(object->Call("Lines", args)), "A||B|");
  args = {{std::vector<std::string>{}}};
  EXPECT_EQ(std::get<std::string>(object->Call("Lines", args)), "");
  EXPECT_TRUE(std::holds_alternative<AutoNull>(object->Get("Nothing")));

  object->Put("s", {std::int32_t{2}, std::int32_t{0}}, 1.25);
  EXPECT_EQ(sample->cell, 3.25);
  // The property is found as "S" though declared as "s".
  EXPECT_EQ(std::get<double>(object->Get("S", {std::int32_t{2}, std::int32_t{0}})), 3.25);
}

TEST_F(AutomationTest, AFailingMemberIsAnExceptionWithItsDescription) {
  std::vector<AutoArg> none;
  try {
    object->Call("Fail", none);
    ADD_FAILURE() << "no error";
  } catch (const platform::AutomationError& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.source(), "Sample.Fail");
    EXPECT_EQ(e.description(), "The sample fails on purpose");
  }
}

TEST_F(AutomationTest, AnUnregisteredProgIdCannotBeCreated) {
  try {
    // Creating a class by a name that is not registered must fail with an automation error.
    automation->CreateObject("Quillon.NoSuchClass");
    ADD_FAILURE() << "created";
  } catch (const platform::AutomationError& e) {
    EXPECT_EQ(e.number(), 429);
    EXPECT_THAT(e.description(), ::testing::HasSubstr("Quillon.NoSuchClass is not registered"));
  }
}

}  // namespace
