#include "app/shell.h"

#include <cstdio>
#include <memory>

#include "ui/main_window.h"

namespace qv {

namespace {

constexpr char kLoadFailed[] = "载入启动窗口失败";
constexpr char kNoSuchWindow[] = "指定窗口或窗口组件不存在或尚未载入";

std::unique_ptr<MainWindow>& MainWindowSlot() {
  static std::unique_ptr<MainWindow> window;
  return window;
}

bool PreTranslate(const MSG& message) {
  const MainWindow* window = CurrentMainWindow();
  if (window == nullptr) return false;
  // Offered to the addressed window and up its parents; only MainWindow consumes anything.
  for (HWND target = message.hwnd; target != nullptr; target = ::GetParent(target)) {
    if (target == window->hwnd()) return CurrentMainWindow()->PreTranslate(message);
  }
  return false;
}

void Dispatch(MSG& message) {
  if (PreTranslate(message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
}

void DispatchWaitingMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
    if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) break;
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    Dispatch(message);
  }
}

void MakeExecutableFolderCurrent() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  path[length < MAX_PATH ? length : MAX_PATH] = '\0';
  char* lastBackslash = nullptr;
  for (char* p = path; *p != '\0'; p = ::CharNextA(p)) {
    if (*p == '\\') lastBackslash = p;
  }
  if (lastBackslash == nullptr) return;
  // A drive root keeps its backslash: "C:" alone would mean that drive's own current folder.
  if (lastBackslash == path + 2 && path[1] == ':') ++lastBackslash;
  *lastBackslash = '\0';
  ::SetCurrentDirectoryA(path);
}

}  // namespace

bool EventDispatcher::Raise(EventRecord& record) const {
  if (eventHoldCount_ > 0) return false;
  const EventHandler handler = Find(record.windowNumber, record.controlNumber, record.eventNumber);
  if (handler == nullptr) return false;
  const std::size_t count = record.argumentCount < record.arguments.size() ? record.argumentCount
                                                                            : record.arguments.size();
  const std::optional<std::int32_t> answer = handler(std::span(record.arguments.data(), count));
  if (answer) {
    record.hasResult = true;
    record.result = *answer;
  }
  return true;
}

EventHandler EventDispatcher::Find(WindowNumber window, ControlNumber control, EventNumber event) const {
  for (const WindowEventTable& table : tables_) {
    if (table.windowNumber != window) continue;
    for (const EventBinding& binding : table.bindings) {
      if (binding.controlNumber == control && binding.eventNumber == event) return binding.handler;
    }
  }
  return nullptr;
}

EventDispatcher& Events() {
  static EventDispatcher dispatcher(ProgramEventTable());
  return dispatcher;
}

bool RaiseEvent(EventRecord& record) { return Events().Raise(record); }

MainWindow* CurrentMainWindow() { return MainWindowSlot().get(); }

bool BuildMainWindow() {
  MainWindowSlot() = std::make_unique<MainWindow>();
  return MainWindowSlot()->Build();
}

void LoadMainWindow() {
  DispatchWaitingMessages();
  Events().Hold();
  if (!BuildMainWindow()) FatalError(kLoadFailed);
  DispatchWaitingMessages();
  Events().Release();

  EventRecord ready;
  ready.windowNumber = kMainWindowNumber;
  ready.controlNumber = kMainWindowControl;
  ready.eventNumber = evt::kWindowReady;
  RaiseEvent(ready);

  // Showing activates the window, and its activation puts the focus on the first control.
  ::ShowWindow(CurrentMainWindow()->hwnd(), SW_SHOW);
}

int RunMessageLoop() {
  MSG message;
  for (;;) {
    const BOOL fetched = ::GetMessageA(&message, nullptr, 0, 0);
    if (fetched == 0 || fetched == -1) break;
    Dispatch(message);
  }
  return static_cast<int>(message.wParam);
}

int RunApplication() {
  MakeExecutableFolderCurrent();
  LoadMainWindow();
  const int exitCode = RunMessageLoop();
  // From here on no handler runs; release what the shell holds.
  Events().Hold();
  MainWindowSlot().reset();
  return exitCode;
}

void DestroyMainWindow() {
  if (MainWindow* window = CurrentMainWindow()) window->RequestDestroy();
}

void FormatFatalErrorText(const char* message, char* buffer, std::size_t size) {
  std::snprintf(buffer, size, "运行时出错!\r\n\r\n错误信息：%s\r\n", message != nullptr ? message : "");
}

void FatalError(const char* message) {
  Events().Hold();
  char text[1024];
  FormatFatalErrorText(message, text, sizeof(text));
  ::MessageBoxA(nullptr, text, "错误", MB_OK | MB_ICONHAND);
  ::ExitProcess(static_cast<UINT>(-1));
}

HWND NativeHandleOf(WindowNumber window, ControlNumber control) {
  HWND handle = nullptr;
  const MainWindow* main = CurrentMainWindow();
  if (window == kMainWindowNumber && main != nullptr) {
    if (control == kMainWindowControl) {
      handle = main->hwnd();
    } else if (const Control* child = main->FindControl(control)) {
      handle = child->hwnd();
    }
  }
  if (handle == nullptr || !::IsWindow(handle)) FatalError(kNoSuchWindow);
  return handle;
}

}  // namespace qv
