// Path routines of the file selection: split a full path into its folder and
// its file name, and tell whether a folder exists.
//
// Separators: both "/" and "\" end a folder, so that POSIX paths and the
// Windows paths found in older data and settings split alike. A drive is a
// letter and ":" at the very start ("C:bar.dat", "C:\data\"); a ":" anywhere
// else is an ordinary character of a name, as it is on POSIX. A drive alone
// is given back with "\" appended, the Windows way, since only Windows paths
// carry drives.
#pragma once

#include <string>

namespace ui {

// The folder part with its closing separator: trailing separators are
// skipped, then everything up to and including the next separator is kept;
// a drive met first gives the drive and "\"; no separator gives "".
std::string ExtractPath(const std::string& text);

// Everything after the last separator ("" when the text ends in one); for
// a text without a separator, what follows a leading drive; else the text.
std::string ExtractFileName(const std::string& text);

// True when `path` names an existing folder. An empty path, a file, and a
// path that cannot be examined are all false; nothing is reported.
bool FolderExists(const std::string& path);

}  // namespace ui
