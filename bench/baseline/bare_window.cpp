// A window of the program's outer size and nothing else: no timer, no controls.
#include "baseline.h"

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  const HWND window = qvbase::CreateMainWindow("QvBareWindow", "bare window", WindowProc);
  if (window == nullptr) return 1;
  ShowWindow(window, show);
  return qvbase::RunMessageLoop();
}
