// The least a cursor readout costs: one system STATIC text rewritten with "x,y" every 100 ms.
// Built twice: with one cursor query per tick, and with two (QV_CURSOR_QUERIES=2), one per
// coordinate as the program must make them.
#include "baseline.h"

#ifndef QV_CURSOR_QUERIES
#define QV_CURSOR_QUERIES 1
#define QV_READOUT_CLASS "QvBareReadout"
#endif

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kPeriodMs = 100;
constexpr int kTextId = 1;

void ShowCursorPosition(HWND window) {
  POINT cursor{};
  GetCursorPos(&cursor);
  if (QV_CURSOR_QUERIES == 2) {
    POINT second{};
    GetCursorPos(&second);
    cursor.y = second.y;
  }
  char text[32];
  wsprintfA(text, "%d,%d", static_cast<int>(cursor.x), static_cast<int>(cursor.y));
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
  const HWND window = qvbase::CreateMainWindow(QV_READOUT_CLASS, "bare readout", WindowProc);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  return qvbase::RunMessageLoop();
}
