// <windows.h> for the Win32 layer's own sources, with the macros that would
// rename the platform seam's members (MessageBox, LoadLibrary, LoadString,
// PostMessage, ReplaceFile) taken back: these sources call the "A" and "W"
// functions by their full names. Never include this from a header.
#pragma once

#include <windows.h>

// After <windows.h>, which it needs.
#include <commdlg.h>

#undef MessageBox
#undef LoadLibrary
#undef LoadString
#undef PostMessage
#undef ReplaceFile
