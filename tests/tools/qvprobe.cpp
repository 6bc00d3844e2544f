// qvprobe: process figures of a running Quorvin, read from another process, as one JSON line.
//
//   qvprobe stats <pid>                  memory, handle, GDI/USER object counts, processor time, windows
//   qvprobe cpu <pid> <ms>               processor time the process used during <ms> of wall time
//   qvprobe ping <pid> <count> <ms>      <count> WM_NULL round trips to the main window, each with a
//                                        timeout of <ms>; latencies in microseconds
//   qvprobe startup <exe> <trials>       per trial: start <exe>, time until its main window exists and
//                                        until it is visible, close it (WM_CLOSE) and take its exit code
//   qvprobe keys <ms>                    for <ms>: one line per key press that reaches Wine's input
//                                        (low-level keyboard hook), with its time in milliseconds on the
//                                        QueryPerformanceCounter clock; a "ready" line once hooked
//
// Every API result is printed as the API gave it, together with its error code where it can fail, so
// that a figure the platform does not provide shows up as such instead of as a plausible zero. What
// Wine 8.0 gives for another process, as measured:
//   GetProcessMemoryInfo    PrivateUsage 0; PagefileUsage is the resident anonymous memory (RssAnon +
//                           VmSwap) of the Linux process, so untouched commitments do not show; hence
//                           also committed_private_bytes, the MEM_COMMIT + MEM_PRIVATE regions summed
//                           over VirtualQueryEx (a few hundred regions, some 0.3 s)
//   GetProcessHandleCount   succeeds with 0; hence also handles_listed, from the system handle list
//   GetGuiResources         0 with ERROR_CALL_NOT_IMPLEMENTED for both kinds; windows counts the
//                           process's windows instead (the GDI count comes from WINEDEBUG=trace+gdi)
//   GetProcessTimes         10 ms steps, and not monotonic between calls: not to be trusted

#include <windows.h>
#include <psapi.h>
#include <winternl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "window_search.h"

namespace {

using qvtools::ProcessOf;


void Print(const std::string& json) {
  std::fputs((json + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Field(const char* key, long long value) { return std::string("\"") + key + "\":" + std::to_string(value); }
std::string Field(const char* key, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof(buffer), "\"%s\":%.3f", key, value);
  return buffer;
}

std::string Join(const std::vector<std::string>& fields) {
  std::string out = "{";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += fields[i];
  }
  return out + "}";
}

int Fail(const char* message, DWORD error = 0) {
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), "{\"error\":\"%s\",\"code\":%lu}", message, error);
  Print(buffer);
  return 1;
}

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

HWND FindMain(DWORD pid) { return qvtools::FindMainWindow(pid); }

// Windows are the USER objects a program makes most of; counted here as a cross-check of GetGuiResources.
long long CountWindows(DWORD pid) {
  struct Count {
    DWORD pid;
    long long windows;
  } count{pid, 0};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto& c = *reinterpret_cast<Count*>(param);
        if (ProcessOf(hwnd) != c.pid) return TRUE;
        ++c.windows;
        EnumChildWindows(
            hwnd,
            [](HWND child, LPARAM inner) -> BOOL {
              auto& ci = *reinterpret_cast<Count*>(inner);
              if (ProcessOf(child) == ci.pid) ++ci.windows;
              return TRUE;
            },
            param);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.windows;
}

// The system-wide handle list, as a cross-check of GetProcessHandleCount.
struct HandleEntry {
  ULONG ownerPid;
  UCHAR objectType;
  UCHAR flags;
  USHORT value;
  PVOID object;
  ACCESS_MASK access;
};
struct HandleTable {
  ULONG count;
  HandleEntry entries[1];
};
constexpr int kSystemHandleInformation = 16;

long long CountHandlesInSystemList(DWORD pid) {
  using Query = LONG(WINAPI*)(int, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return -1;
  std::vector<unsigned char> buffer(1 << 16);
  for (int attempt = 0; attempt < 12; ++attempt) {
    ULONG needed = 0;
    const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == 0) {
      const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
      long long count = 0;
      for (ULONG i = 0; i < table->count; ++i) {
        if (table->entries[i].ownerPid == pid) ++count;
      }
      return count;
    }
    buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
  }
  return -1;
}

// Committed private memory, region by region: what Windows counts as a process's private bytes.
// Wine's GetProcessMemoryInfo leaves PrivateUsage at 0 and reports resident memory only.
struct Committed {
  long long privateBytes = -1;
  long long regions = 0;
};

Committed CommittedPrivate(HANDLE process) {
  Committed result;
  long long total = 0;
  MEMORY_BASIC_INFORMATION info{};
  for (const char* address = nullptr;
       VirtualQueryEx(process, address, &info, sizeof(info)) == sizeof(info);
       address = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
    ++result.regions;
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += static_cast<long long>(info.RegionSize);
    if (info.RegionSize == 0) break;
  }
  if (result.regions > 0) result.privateBytes = total;
  return result;
}

HANDLE OpenTarget(DWORD pid) {
  return OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, pid);
}

bool CpuMs(HANDLE process, double& kernelMs, double& userMs) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return false;
  kernelMs = static_cast<double>(Ticks(kernel)) / 10000.0;
  userMs = static_cast<double>(Ticks(user)) / 10000.0;
  return true;
}

int CmdStats(DWORD pid) {
  HANDLE process = OpenTarget(pid);
  if (process == nullptr) return Fail("OpenProcess failed", GetLastError());
  std::vector<std::string> fields{Field("pid", static_cast<long long>(pid))};

  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory))) {
    fields.push_back(Field("private_bytes", static_cast<long long>(memory.PrivateUsage)));
    fields.push_back(Field("pagefile_bytes", static_cast<long long>(memory.PagefileUsage)));
    fields.push_back(Field("working_set_bytes", static_cast<long long>(memory.WorkingSetSize)));
    fields.push_back(Field("peak_working_set_bytes", static_cast<long long>(memory.PeakWorkingSetSize)));
  } else {
    fields.push_back(Field("memory_error", static_cast<long long>(GetLastError())));
  }

  const double walkStart = NowMs();
  const Committed committed = CommittedPrivate(process);
  fields.push_back(Field("committed_private_bytes", committed.privateBytes));
  fields.push_back(Field("memory_regions", committed.regions));
  fields.push_back(Field("memory_walk_ms", NowMs() - walkStart));

  DWORD handles = 0;
  if (GetProcessHandleCount(process, &handles)) {
    fields.push_back(Field("handles", static_cast<long long>(handles)));
  } else {
    fields.push_back(Field("handles_error", static_cast<long long>(GetLastError())));
  }

  // 0 is a legal count and also the failure answer; the error code tells them apart.
  const struct {
    const char* name;
    DWORD flag;
  } kinds[] = {{"gdi", GR_GDIOBJECTS}, {"user", GR_USEROBJECTS}};
  for (const auto& kind : kinds) {
    SetLastError(0);
    const DWORD value = GetGuiResources(process, kind.flag);
    const DWORD error = GetLastError();
    fields.push_back(Field(kind.name, static_cast<long long>(value)));
    fields.push_back(Field((std::string(kind.name) + "_error").c_str(), static_cast<long long>(error)));
  }

  double kernelMs = 0, userMs = 0;
  if (CpuMs(process, kernelMs, userMs)) {
    fields.push_back(Field("kernel_ms", kernelMs));
    fields.push_back(Field("user_ms", userMs));
  } else {
    fields.push_back(Field("times_error", static_cast<long long>(GetLastError())));
  }
  fields.push_back(Field("handles_listed", CountHandlesInSystemList(pid)));
  fields.push_back(Field("windows", CountWindows(pid)));
  if (HWND main = FindMain(pid)) {
    fields.push_back(Field("ui_thread", static_cast<long long>(GetWindowThreadProcessId(main, nullptr))));
  }
  CloseHandle(process);
  Print(Join(fields));
  return 0;
}

int CmdCpu(DWORD pid, DWORD ms) {
  HANDLE process = OpenTarget(pid);
  if (process == nullptr) return Fail("OpenProcess failed", GetLastError());
  double k0 = 0, u0 = 0, k1 = 0, u1 = 0;
  const double t0 = NowMs();
  if (!CpuMs(process, k0, u0)) return Fail("GetProcessTimes failed", GetLastError());
  Sleep(ms);
  if (!CpuMs(process, k1, u1)) return Fail("GetProcessTimes failed", GetLastError());
  const double wall = NowMs() - t0;
  CloseHandle(process);
  Print(Join({Field("wall_ms", wall), Field("kernel_ms", k1 - k0), Field("user_ms", u1 - u0),
              Field("cpu_ms", (k1 - k0) + (u1 - u0))}));
  return 0;
}

int CmdPing(DWORD pid, int count, UINT timeoutMs) {
  HWND main = FindMain(pid);
  if (main == nullptr) return Fail("main window not found");
  std::vector<double> latencies;
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    DWORD_PTR answer = 0;
    const double t0 = NowMs();
    const LRESULT ok = SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &answer);
    const double elapsed = NowMs() - t0;
    if (ok == 0) ++failures;
    else latencies.push_back(elapsed * 1000.0);
  }
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies.empty() ? -1 : latencies[latencies.size() / 2];
  const double worst = latencies.empty() ? -1 : latencies.back();
  Print(Join({Field("answered", static_cast<long long>(latencies.size())),
              Field("failures", static_cast<long long>(failures)),
              Field("median_us", median), Field("max_us", worst)}));
  return failures == 0 ? 0 : 3;
}

int CmdStartup(const std::wstring& exe, int trials) {
  for (int trial = 0; trial < trials; ++trial) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const double t0 = NowMs();
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
      return Fail("CreateProcess failed", GetLastError());
    }
    double createdMs = -1, visibleMs = -1;
    HWND main = nullptr;
    while (NowMs() - t0 < 20000) {
      if (main == nullptr) {
        main = FindMain(info.dwProcessId);
        if (main != nullptr) createdMs = NowMs() - t0;
      }
      if (main != nullptr && IsWindowVisible(main)) {
        visibleMs = NowMs() - t0;
        break;
      }
      if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
    DWORD exitCode = STILL_ACTIVE;
    if (WaitForSingleObject(info.hProcess, 10000) == WAIT_OBJECT_0) {
      GetExitCodeProcess(info.hProcess, &exitCode);
    } else {
      TerminateProcess(info.hProcess, 99);
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    Print(Join({Field("trial", static_cast<long long>(trial)), Field("created_ms", createdMs),
                Field("visible_ms", visibleMs), Field("exit_code", static_cast<long long>(exitCode))}));
  }
  return 0;
}

LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)) {
    const double at = NowMs();
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    Print(Join({Field("vk", static_cast<long long>(key->vkCode)), Field("ms", at)}));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int CmdKeys(DWORD ms) {
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyHook, GetModuleHandleW(nullptr), 0);
  if (hook == nullptr) return Fail("SetWindowsHookEx failed", GetLastError());
  Print(Join({Field("ready_ms", NowMs())}));
  const UINT_PTR timer = SetTimer(nullptr, 0, ms, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == timer) break;
    DispatchMessageW(&msg);
  }
  UnhookWindowsHookEx(hook);
  return 0;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> args(argv + 1, argv + count);
  LocalFree(argv);
  auto number = [&](std::size_t i) { return i < args.size() ? std::wcstoul(args[i].c_str(), nullptr, 0) : 0UL; };
  const std::wstring command = args.empty() ? L"" : args[0];
  if (command == L"stats" && args.size() >= 2) return CmdStats(number(1) ? number(1) : GetCurrentProcessId());
  if (command == L"cpu" && args.size() >= 3) return CmdCpu(number(1), number(2));
  if (command == L"ping" && args.size() >= 4) return CmdPing(number(1), static_cast<int>(number(2)), number(3));
  if (command == L"startup" && args.size() >= 3) return CmdStartup(args[1], static_cast<int>(number(2)));
  if (command == L"keys" && args.size() >= 2) return CmdKeys(number(1));
  std::fputs("usage: qvprobe stats <pid> | cpu <pid> <ms> | ping <pid> <count> <ms> | startup <exe> <trials> | "
             "keys <ms>\n",
             stderr);
  return 2;
}
