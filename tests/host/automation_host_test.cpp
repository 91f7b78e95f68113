// The host's objects reached by name and the Agent as an automation object,
// over a scripted automation: what each call sends, what comes back through
// by-reference arguments, Null, coercions, and a host that goes away.
#include "host/automation_host.h"

#include <map>

#include "common/app_error.h"
#include "host_fixture.h"

namespace host {
namespace {

using platform::AutoArg;
using platform::AutoNull;
using platform::AutoObject;
using platform::AutoValue;
using platform::InvokeKind;
using ::testing::ElementsAre;

// An object of another program: properties from a table, methods answered
// by a function, every call recorded.
class ScriptedObject : public AutoObject {
 public:
  // A copy of one call's name and arguments, taken before on_call runs, so a by-reference argument
  // the script then changes keeps its sent value here.
  struct Recorded {
    std::string name;
    std::vector<AutoArg> args;
  };
  std::map<std::string, AutoValue> properties;
  std::function<AutoValue(const std::string&, std::vector<AutoArg>&)> on_call;
  std::vector<Recorded> calls;
  // Backs the indexed property "s", keyed by its two 32-bit indices; reading a pair never set
  // inserts and returns 0.0.
  std::map<std::pair<std::int32_t, std::int32_t>, double> table;
  // Reported by Reachable; a test clears it to make the host seem gone.
  bool reachable = true;

  AutoValue Call(const std::string& name, std::vector<AutoArg>& args) override {
    calls.push_back({name, args});
    return on_call ? on_call(name, args) : AutoValue{};
  }
  // Only "s" is served from the table; any other name must be in properties, otherwise an AppError
  // numbered 438 carries the name.
  AutoValue Get(const std::string& name, const std::vector<AutoValue>& index) override {
    if (name == "s")
      return table[{std::get<std::int32_t>(index[0]), std::get<std::int32_t>(index[1])}];
    const auto found = properties.find(name);
    if (found == properties.end()) throw common::AppError(438, name, "no such property " + name);
    return found->second;
  }
  // Writes are only expected for "s": another name fails the test, and the value must hold a
  // double.
  void Put(const std::string& name, const std::vector<AutoValue>& index,
           const AutoValue& value) override {
    ASSERT_EQ(name, "s");
    table[{std::get<std::int32_t>(index[0]), std::get<std::int32_t>(index[1])}] =
        std::get<double>(value);
  }
  bool Reachable() override { return reachable; }
};

// Hands out registered objects by prog id (an AppError numbered 429 for any other) and records the
// classes offered, so the fixture can build the served Agent from its factory.
class ScriptedAutomation : public platform::Automation {
 public:
  std::map<std::string, std::shared_ptr<AutoObject>> objects;
  std::shared_ptr<AutoObject> CreateObject(const std::string& prog_id) override {
    const auto found = objects.find(prog_id);
    if (found == objects.end())
      throw common::AppError(429, "CreateObject", "not registered: " + prog_id);
    return found->second;
  }
  std::shared_ptr<AutoObject> Expose(std::shared_ptr<platform::Served>) override { return nullptr; }
  void OfferClass(const platform::ServedClass& c) override { classes.push_back(c); }
  void RevokeClasses() override { classes.clear(); }
  int ServedObjects() const override { return 0; }
  std::vector<platform::ServedClass> classes;
};

class AutomationHostTest : public ::testing::Test {
 protected:
  AutomationHostTest() {
    // The language arrives as a 16-bit value, and the process name and handle are what the data
    // object's Initialize is expected to receive.
    context->properties = {{"language", std::int16_t{1033}},
                           {"CommonDataProcess", std::string("proc")},
                           {"CommonDataHandle", std::int32_t{42}},
                           {"ProgramInformationFile", std::string("")}};
    context->on_call = [this](const std::string& name, std::vector<AutoArg>& args) -> AutoValue {
      if (name == "MachineProperty") return home;
      // CommandPost clears the by-reference flag and, while complete is set, queues
      // CommandComplete so the agent's wait after posting can end.
      if (name == "CommandPost") {
        args[2].value = false;  // the host clears the error-halt flag
        if (complete) platform.PostMessage([this] { link.gAgent->CommandComplete(1); });
        return std::int32_t{1};
      }
      return {};
    };
    data->on_call = [](const std::string&, std::vector<AutoArg>&) -> AutoValue { return true; };
    // Registered under the data object's prog id so CreateObject hands back this scripted object,
    // which answers true to every call.
    automation.objects[kDataObjectProgId] = data;
    RegisterSystemHost(objects, automation);
    ServeAgent(objects, automation);
    // The first offered class's factory makes the served Agent that Invoke calls into.
    served = automation.classes.at(0).factory();
  }

  // Finds the member by name in Members() order and calls it by that index; an unknown name fails
  // the test and yields an empty value.
  AutoValue Invoke(const std::string& member, std::vector<AutoValue> args) {
    const auto& members = served->Members();
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].name == member) return served->Invoke(i, InvokeKind::kCall, args);
    }
    ADD_FAILURE() << "no member " << member;
    return {};
  }

  platform::FakePlatform platform;
  ObjectRegistry objects;
  FakeLanguage language;
  HostLink link{platform, objects, language};
  ScriptedAutomation automation;
  std::shared_ptr<ScriptedObject> context = std::make_shared<ScriptedObject>();
  std::shared_ptr<ScriptedObject> data = std::make_shared<ScriptedObject>();
  std::shared_ptr<platform::Served> served;
  // Null by default, so a home command adds nothing unless a test sets a value.
  AutoValue home = AutoNull{};
  bool complete = true;
};

TEST_F(AutomationHostTest, TheAgentIsOfferedWithItsMembersInOrder) {
  ASSERT_EQ(automation.classes.size(), 1u);
  EXPECT_EQ(automation.classes[0].prog_id, "Quillon.Agent");
  EXPECT_EQ(automation.classes[0].clsid, "{272D09C6-CA9F-43BF-B574-768E953DA025}");
  std::vector<std::string> names;
  for (const auto& m : served->Members()) names.push_back(m.name);
  EXPECT_THAT(names, ElementsAre("Add", "SearchForBlockId", "DisplayFcsError", "Name", "Initialize",
                                 "ReadSkipFile", "Terminate", "CommandComplete", "Send",
                                 "PostDisable", "PostEnable"));
  // Name, fourth in the list, is read as a property rather than called.
  EXPECT_EQ(served->Members()[3].kind, platform::MemberKind::kPropertyGet);
  EXPECT_EQ(std::get<std::string>(Invoke("Name", {})), "Quillon");
}

TEST_F(AutomationHostTest, InitializeTakesTheContextAndAPostTravelsByName) {
  EXPECT_TRUE(
      std::get<bool>(Invoke("Initialize", {std::shared_ptr<AutoObject>(context), std::string()})));
  EXPECT_EQ(language.last_locale, 1033);  // a 16-bit language is taken as well
  // The data object gets exactly one call, carrying the context's CommonDataProcess and
  // CommonDataHandle.
  ASSERT_EQ(data->calls.size(), 1u);
  EXPECT_EQ(data->calls[0].name, "Initialize");
  EXPECT_EQ(std::get<std::string>(data->calls[0].args[0].value), "proc");
  EXPECT_EQ(std::get<std::int32_t>(data->calls[0].args[1].value), 42);
  // A second Initialize answers False and changes nothing.
  EXPECT_FALSE(
      std::get<bool>(Invoke("Initialize", {std::shared_ptr<AutoObject>(context), std::string()})));

  // Null for the home command: nothing is added.
  Invoke("Add", {std::string("HO")});
  Invoke("Add", {std::string("PM @x@")});
  Invoke("DisplayFcsError", {std::string("BB"), std::int16_t{-21}});
  Invoke("Send", {});
  const auto post = std::find_if(context->calls.begin(), context->calls.end(),
                                 [](const auto& c) { return c.name == "CommandPost"; });
  ASSERT_NE(post, context->calls.end());
  // HO added nothing, and the error line from DisplayFcsError sits after PM @x@, in the order of
  // the calls.
  EXPECT_THAT(std::get<std::vector<std::string>>(post->args[0].value),
              ElementsAre("PM @x@", "~E -21,BB"));
  EXPECT_TRUE(std::get<bool>(post->args[1].value));
  EXPECT_TRUE(post->args[2].by_ref);
  // The recorded copy still holds true because it was taken before the script cleared the flag.
  EXPECT_TRUE(std::get<bool>(post->args[2].value));
  // The flag the host left in the by-reference argument is the agent's now.
  EXPECT_FALSE(link.gAgent->state().bErrorHalt);
}

TEST_F(AutomationHostTest, TheDataObjectsCoordinateTableIsAnIndexedProperty) {
  ASSERT_TRUE(
      std::get<bool>(Invoke("Initialize", {std::shared_ptr<AutoObject>(context), std::string()})));
  // set_s goes through Put into the table, and s reads it back through Get.
  link.gData->set_s(kRowX, 1, 12.5);
  EXPECT_EQ((data->table[{kRowX, 1}]), 12.5);
  EXPECT_EQ(link.gData->s(kRowX, 1), 12.5);
  data->properties["S0d"] = std::string("%1");
  data->properties["S7"] = std::int32_t{3};
  EXPECT_EQ(link.gData->S0d(), "%1");
  // S7 is stored as a 32-bit integer and read back as the double 3.0.
  EXPECT_EQ(link.gData->S7(), 3.0);
}

TEST_F(AutomationHostTest, AHostThatGoesAwayWhileABatchIsPendingEndsTheRun) {
  ASSERT_TRUE(
      std::get<bool>(Invoke("Initialize", {std::shared_ptr<AutoObject>(context), std::string()})));
  // With no completion queued, Send keeps waiting until the context, 2500 ticks later, stops being
  // reachable; the OK queued next answers the message box that follows.
  complete = false;
  platform.message_box_answers.push_back(platform::MessageResult::kOk);
  const platform::Tick start = platform.TickCount();
  link.gAgent->Add("PM @x@");
  platform.PostMessageAt(platform.TickCount() + 2500, [this] { context->reachable = false; });
  try {
    link.gAgent->Send();
    ADD_FAILURE() << "the program did not end";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.exit_status, kExitFailure);
  }
  ASSERT_FALSE(platform.message_boxes.empty());
  EXPECT_EQ(platform.message_boxes[0].text, "The host has gone away while a batch was pending.");
  // Noticed within a second of its going; then the usual wait for Terminate.
  EXPECT_LE(platform.TickCount() - start, 3500 + kTerminateTimeoutMs + 1);
}

TEST(AutomationValuesTest, ValuesAreConvertedAsALateBoundCallerConvertsThem) {
  EXPECT_EQ(AsInt32(2.5), 2);  // halves go to the even number
  EXPECT_EQ(AsInt32(3.5), 4);
  EXPECT_EQ(AsInt32(std::string("17")), 17);
  EXPECT_EQ(AsText(std::int32_t{-5}), "-5");
  EXPECT_EQ(AsText(AutoValue{}), "");
  EXPECT_TRUE(AsBool(std::string("True")));
  EXPECT_TRUE(AsBool(std::int16_t{-1}));
  // Runs f and returns the number of the AppError it throws, or 0 if it throws none.
  const auto number = [](auto f) {
    try {
      f();
    } catch (const common::AppError& e) {
      return e.number();
    }
    return 0;
  };
  // 3e10 lies beyond the 32-bit range, Null has no text and "x" is not a number; each gives its
  // own error number.
  EXPECT_EQ(number([] { AsInt32(3e10); }), 6);
  EXPECT_EQ(number([] { AsText(AutoNull{}); }), 94);
  EXPECT_EQ(number([] { AsDouble(std::string("x")); }), 13);
}

}  // namespace
}  // namespace host
