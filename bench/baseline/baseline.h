// Shared by the baseline windows: the least any window doing the program's work costs.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace qvbase {

// The program's outer window size; a baseline of another size would start and paint different work.
inline constexpr int kOuterWidth = 295;
inline constexpr int kOuterHeight = 168;
inline constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Optional "x y" on the command line places the window, so that several can run side by side
// without covering each other (a covered window paints less). Default: centred like the program.
inline POINT Placement() {
  POINT at{(GetSystemMetrics(SM_CXSCREEN) - kOuterWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kOuterHeight) / 2};
  if (__argc >= 3) {
    at.x = std::atoi(__argv[1]);
    at.y = std::atoi(__argv[2]);
  }
  return at;
}

inline HWND CreateMainWindow(const char* className, const char* caption, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  if (!RegisterClassA(&windowClass)) return nullptr;
  const POINT at = Placement();
  return CreateWindowExA(0, className, caption, kStyle, at.x, at.y, kOuterWidth, kOuterHeight, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

inline int RunMessageLoop() {
  MSG message;
  BOOL fetched;
  while ((fetched = GetMessageA(&message, nullptr, 0, 0)) != 0 && fetched != -1) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return fetched == -1 ? 1 : static_cast<int>(message.wParam);
}

}  // namespace qvbase
