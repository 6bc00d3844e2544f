// bench_probe: the Windows side of bench/measure_baselines.py and bench/xlatency.py.
//
//   bench_probe startup <exe> <trials>   per trial: start <exe>, time until a top-level window of that
//                                        process exists and until it is visible, then WM_CLOSE and
//                                        its exit code; one JSON line per trial
//   bench_probe find <class>             how many top-level windows of that class exist, how many visible
//   bench_probe close <class>            posts WM_CLOSE to every top-level window of that class
//   bench_probe clock                    per line read from standard input, one line with
//                                        QueryPerformanceCounter in 100 ns units: the caller brackets
//                                        it with its own clock to relate the two
//
// Any window counts for start-up, not one class: the baselines and the program are timed alike.

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

double NowMs() {
  LARGE_INTEGER frequency{}, now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

struct Search {
  DWORD pid;
  HWND found;
  bool visible;
};

BOOL CALLBACK MatchProcess(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search.pid) return TRUE;
  search.found = window;
  if (IsWindowVisible(window)) {
    search.visible = true;
    return FALSE;
  }
  return TRUE;
}

Search WindowsOf(DWORD pid) {
  Search search{pid, nullptr, false};
  EnumWindows(MatchProcess, reinterpret_cast<LPARAM>(&search));
  return search;
}

int Startup(const std::wstring& exe, int trials) {
  for (int trial = 0; trial < trials; ++trial) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const double t0 = NowMs();
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
      std::printf("{\"error\": \"CreateProcess failed\", \"code\": %lu}\n", GetLastError());
      return 2;
    }
    double createdMs = -1, visibleMs = -1;
    HWND window = nullptr;
    while (NowMs() - t0 < 20000) {
      const Search search = WindowsOf(info.dwProcessId);
      if (search.found != nullptr && createdMs < 0) createdMs = NowMs() - t0;
      if (search.visible) {
        visibleMs = NowMs() - t0;
        window = search.found;
        break;
      }
      if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(info.hProcess, 10000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(info.hProcess, &exitCode);
    } else {
      TerminateProcess(info.hProcess, 99);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    std::printf("{\"trial\": %d, \"created_ms\": %.3f, \"visible_ms\": %.3f, \"exit_code\": %lu}\n", trial, createdMs,
                visibleMs, exitCode);
    std::fflush(stdout);
  }
  return 0;
}

int Find(const std::wstring& className) {
  int found = 0, visible = 0;
  for (HWND window = FindWindowW(className.c_str(), nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, className.c_str(), nullptr)) {
    ++found;
    if (IsWindowVisible(window)) ++visible;
  }
  std::printf("{\"found\": %d, \"visible\": %d}\n", found, visible);
  return 0;
}

int Close(const std::wstring& className) {
  int posted = 0;
  for (HWND window = FindWindowW(className.c_str(), nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, className.c_str(), nullptr)) {
    if (PostMessageW(window, WM_CLOSE, 0, 0)) ++posted;
  }
  std::printf("{\"posted\": %d}\n", posted);
  return posted > 0 ? 0 : 1;
}

int Clock() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  char line[64];
  while (std::fgets(line, sizeof(line), stdin) != nullptr) {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // 100 ns units whatever the frequency, so the caller needs no second number.
    const long long ticks = static_cast<long long>(static_cast<double>(now.QuadPart) * 1e7 /
                                                   static_cast<double>(frequency.QuadPart));
    std::printf("%lld %lld\n", ticks, static_cast<long long>(frequency.QuadPart));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::wstring command = count > 1 ? argv[1] : L"";
  int rc = 64;
  if (command == L"startup" && count >= 4) rc = Startup(argv[2], _wtoi(argv[3]));
  else if (command == L"find" && count >= 3) rc = Find(argv[2]);
  else if (command == L"close" && count >= 3) rc = Close(argv[2]);
  else if (command == L"clock") rc = Clock();
  else std::fputs("usage: bench_probe startup <exe> <trials> | find <class> | close <class> | clock\n", stderr);
  LocalFree(argv);
  return rc;
}
