// The least a cursor readout costs: one system STATIC text rewritten with "x,y" every 100 ms.
#include <cstdio>

#include "baseline.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kPeriodMs = 100;
constexpr int kTextId = 1;

void ShowCursorPosition(HWND window) {
  POINT cursor{};
  GetCursorPos(&cursor);
  char text[32];
  std::snprintf(text, sizeof(text), "%ld,%ld", static_cast<long>(cursor.x), static_cast<long>(cursor.y));
  // Written even when unchanged: the program rewrites its readout on every tick too.
  SetWindowTextA(GetDlgItem(window, kTextId), text);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 17, 24, 87, 24, window,
                          reinterpret_cast<HMENU>(kTextId), GetModuleHandleA(nullptr), nullptr) == nullptr) {
        return -1;
      }
      SetTimer(window, kTimerId, kPeriodMs, nullptr);
      ShowCursorPosition(window);
      return 0;
    case WM_TIMER:
      ShowCursorPosition(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kTimerId);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  const HWND window = qvbase::CreateMainWindow("QvBareReadout", "bare readout", WindowProc);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  return qvbase::RunMessageLoop();
}
