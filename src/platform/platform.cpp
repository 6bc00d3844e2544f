#include "platform/platform.h"

#include <cstdlib>

namespace qv::platform {

namespace {
void* MallocBlock(std::size_t bytes) { return std::malloc(bytes); }
}  // namespace

Seams& TestSeams() {
  static Seams seams{::CreateWindowExA, MallocBlock, ::GetCursorPos, ::SetCursorPos, ::mouse_event};
  return seams;
}

HINSTANCE Instance() { return ::GetModuleHandleA(nullptr); }

bool RegisterOwnWindowClass(const char* name, WNDPROC procedure, UINT style) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = Instance();
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  return ::RegisterClassExA(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CreateWindowChecked(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                         int width, int height, HWND parent, UINT_PTR id, void* param) {
  return TestSeams().createWindowEx(exStyle, className, text, style, x, y, width, height, parent,
                                    reinterpret_cast<HMENU>(id), Instance(), param);
}

void* Allocate(std::size_t bytes) { return TestSeams().allocate(bytes); }

void Release(void* block) { std::free(block); }

bool QueryCursor(POINT& point) { return TestSeams().getCursorPos(&point) != FALSE; }

void MoveCursor(int x, int y) { TestSeams().setCursorPos(x, y); }

void SendButtonEvent(DWORD flag, int dx, int dy) {
  TestSeams().mouseEvent(flag, static_cast<DWORD>(dx), static_cast<DWORD>(dy), 0, 0);
}

WNDPROC ReplaceWindowProc(HWND window, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

namespace {
constexpr char kObjectProperty[] = "QuorvinObject";
}  // namespace

void SetWindowObject(HWND window, void* object) { ::SetPropA(window, kObjectProperty, static_cast<HANDLE>(object)); }

void* WindowObject(HWND window) { return ::GetPropA(window, kObjectProperty); }

void ForgetWindowObject(HWND window) { ::RemovePropA(window, kObjectProperty); }

}  // namespace qv::platform
