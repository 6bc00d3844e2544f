#include "platform/folder.h"

namespace qv {

bool CutToFolder(wchar_t (&path)[kExecutablePathCapacity], DWORD length) {
  // A full buffer means the path was cut off: any folder made from it would be the wrong one.
  if (length == 0 || length >= kExecutablePathCapacity) return false;
  path[length] = L'\0';
  wchar_t* lastBackslash = nullptr;
  for (wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'\\') lastBackslash = p;
  }
  if (lastBackslash == nullptr) return false;
  // A drive root keeps its backslash: "C:" alone would mean that drive's own current folder.
  if (lastBackslash == path + 2 && path[1] == L':') ++lastBackslash;
  *lastBackslash = L'\0';
  return true;
}

void MakeExecutableFolderCurrent() {
  // Wide: a folder named in characters outside the system's code page has no narrow name.
  wchar_t path[kExecutablePathCapacity] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, kExecutablePathCapacity);
  if (CutToFolder(path, length)) ::SetCurrentDirectoryW(path);
}

}  // namespace qv
