// qvmonitors: the screen as a Windows program sees it, as one JSON line.
//
//   qvmonitors
//     {"screen":[cx,cy],"virtual":[x,y,cx,cy],"count":n,"monitors":[{"name","rect","work","primary"}...]}
//
// screen is SM_CXSCREEN/SM_CYSCREEN (what a program reads to centre a window), virtual the
// SM_XVIRTUALSCREEN.. rectangle, count SM_CMONITORS; the monitors in EnumDisplayMonitors order.

#include <windows.h>

#include <string>
#include <vector>

#include "tool_io.h"

namespace {

using namespace qvtools;

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  reinterpret_cast<std::vector<std::string>*>(param)->push_back(
      Object()
          .Add("name", Quote(info.szDevice))
          .Add("rect", Rect(info.rcMonitor))
          .Add("work", Rect(info.rcWork))
          .Add("primary", Bool((info.dwFlags & MONITORINFOF_PRIMARY) != 0))
          .Str());
  return TRUE;
}

}  // namespace

int main() {
  std::vector<std::string> monitors;
  if (!EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors)))
    return FailWithCode("EnumDisplayMonitors failed", GetLastError());
  const RECT virtualScreen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                           GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  Print(Object()
            .Add("screen", Pair(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)))
            .Add("virtual", Rect(virtualScreen))
            .Add("count", Num(GetSystemMetrics(SM_CMONITORS)))
            .Add("monitors", Array(monitors))
            .Str());
  return 0;
}
