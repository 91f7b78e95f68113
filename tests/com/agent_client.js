// A host's script creates Quillon.Agent by name and calls it late-bound:
// Name in any letter case, an Initialize with a JScript object as the host
// context that succeeds, a second one that answers false, then Terminate.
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
  // The data object is the test host's, which checks these two values.
  var context = {
    language: 1033,
    CommonDataProcess: "Quillon simulator",
    CommonDataHandle: 1,
    ProgramInformationFile: "",
    MachineProperty: function (name) { return null; },
    CommandPost: function (lines, always, halt) { posts++; return posts; },
    AgentComplete: function (always) {}
  };
  check(agent.Initialize(context, "") === true, "the first Initialize answers true");
  check(agent.Initialize(context, "") === false, "a second Initialize answers false");
  agent.Terminate();
} catch (e) {
  check(false, "no automation error: " + e.message);
}
WScript.Quit(failures == 0 ? 0 : 1);
