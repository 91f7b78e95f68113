' A host's VBScript passes its variables by reference (a reference to a
' Variant) and its numbers in whatever subtype they have: the agent takes
' them as its own types, and a count out of the 16-bit range is refused.
' Ends with WScript.Quit and the number of failed checks.
Option Explicit
Dim agent, failures, command, number, found
failures = 0

Sub Check(ok, what)
  If ok Then
    WScript.Echo "ok: " & what
  Else
    WScript.Echo "FAILED: " & what
    failures = failures + 1
  End If
End Sub

Set agent = CreateObject("Quillon.Agent")
Call Check(agent.NAME = "Quillon", "NAME")
command = "PM @x@"
number = CLng(-21)
agent.Add command
agent.DisplayFcsError command, number
Call Check(command = "PM @x@" And number = -21, "by-reference arguments keep their values")
found = agent.SearchForBlockId(command)
Call Check(found = False Or found = True, "SearchForBlockId answers a Boolean")
agent.CommandComplete number
On Error Resume Next
number = CLng(40000)
agent.DisplayFcsError command, number
Call Check(Err.Number <> 0, "a 16-bit count of 40000 is refused (" & Err.Description & ")")
Err.Clear
On Error Goto 0
agent.PostDisable
agent.PostEnable
agent.Terminate
WScript.Quit failures
