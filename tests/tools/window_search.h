// Finding the program's windows from another process; shared by the test tools.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "published/identifiers.h"
#include "published/names.h"
#include "tool_io.h"

namespace qvtools {

inline const std::wstring kMainClass = std::wstring(qv::kMainWindowClass);

inline std::wstring ClassOf(HWND hwnd) {
  wchar_t buffer[256] = {};
  GetClassNameW(hwnd, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

inline DWORD ProcessOf(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

// The first top-level window that matches; null when there is none.
inline HWND FindTopLevel(const std::function<bool(HWND)>& matches) {
  struct Search {
    const std::function<bool(HWND)>& matches;
    HWND found;
  } search{matches, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        if (!s.matches(hwnd)) return TRUE;
        s.found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline HWND FindMainWindow(DWORD pid) {
  return FindTopLevel([pid](HWND hwnd) { return ClassOf(hwnd) == kMainClass && ProcessOf(hwnd) == pid; });
}

inline std::uint32_t IdOf(HWND hwnd) { return static_cast<std::uint32_t>(GetWindowLongPtrW(hwnd, GWLP_ID)); }

inline std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> all;
  EnumChildWindows(
      root,
      [](HWND hwnd, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

// A control of the main window by its control number, at any depth; null when there is none.
inline HWND FindControl(HWND main, std::uint32_t id) {
  for (HWND hwnd : Descendants(main))
    if (IdOf(hwnd) == id) return hwnd;
  return nullptr;
}

}  // namespace qvtools
