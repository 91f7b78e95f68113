// A host's script creates Quillon.Agent by name and calls it late-bound:
// Name in any letter case, an Initialize with a JScript object as the host
// context that succeeds, a second one that answers false, a member that
// fails (a home command of more lines than a batch holds) seen as an
// automation exception with the agent's number and description, then
// Terminate.
// Ends with WScript.Quit and the number of failed checks.
var failures = 0;
function check(ok, what) {
  WScript.Echo((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) failures++;
}
try {
  var agent = new ActiveXObject("Quillon.Agent");
  check(agent.Name == "Quillon", "Name");
  check(agent.NAME == "Quillon", "NAME");
  check(agent.name == "Quillon", "name");
  var posts = 0;
  var home = null;  // the machine's HOMECOMMAND, none at first
  // The data object is the test host's, which checks these two values.
  var context = {
    language: 1033,
    CommonDataProcess: "Quillon simulator",
    CommonDataHandle: 1,
    ProgramInformationFile: "",
    MachineProperty: function (name) { return name == "HOMECOMMAND" ? home : null; },
    CommandPost: function (lines, always, halt) { posts++; return posts; },
    AgentComplete: function (always) {}
  };
  check(agent.Initialize(context, "") === true, "the first Initialize answers true");
  check(agent.Initialize(context, "") === false, "a second Initialize answers false");
  var pieces = [];
  for (var i = 0; i < 32768; i++) pieces.push("G28");
  home = pieces.join(";");
  var failed = null;
  try {
    agent.Add("HOME");
  } catch (e) {
    failed = e;
  }
  check(failed !== null && failed.description ==
        "Overflow: a command batch holds at most 32767 lines" && (failed.number & 0xFFFF) == 6,
        "a failing member is an automation exception with its number and description (" +
        (failed === null ? "none" : (failed.number & 0xFFFF) + ", " + failed.description) + ")");
  agent.Terminate();
} catch (e) {
  check(false, "no automation error: " + e.message);
}
WScript.Quit(failures == 0 ? 0 : 1);
