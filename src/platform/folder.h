// The executable's folder as the process's current directory.
#pragma once

#include <windows.h>

namespace qv {

// Room for the executable's path, in UTF-16 units; a current directory is limited to MAX_PATH.
inline constexpr DWORD kExecutablePathCapacity = MAX_PATH;

// Makes the executable's folder the current directory; a path the buffer cut off changes nothing.
void MakeExecutableFolderCurrent();
// Cuts the executable's path (length units as GetModuleFileNameW gave them) down to its folder; false
// when there is no folder to take: nothing given, a path cut off at the buffer's end, no backslash.
bool CutToFolder(wchar_t (&path)[kExecutablePathCapacity], DWORD length);

}  // namespace qv
