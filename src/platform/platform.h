// Thin adapters over KERNEL32, USER32 and GDI32.
#pragma once

#include <windows.h>

#include <cstddef>

namespace qv::platform {

using CreateWindowExFn = HWND(WINAPI*)(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU,
                                       HINSTANCE, LPVOID);
using AllocateFn = void* (*)(std::size_t);
using GetCursorPosFn = BOOL(WINAPI*)(LPPOINT);
using SetCursorPosFn = BOOL(WINAPI*)(int, int);
using MouseEventFn = void(WINAPI*)(DWORD, DWORD, DWORD, DWORD, ULONG_PTR);

// Failures the platform will not produce on demand. The shipped program never changes these;
// only test programs do, to force a failure.
struct Seams {
  CreateWindowExFn createWindowEx;
  AllocateFn allocate;
  GetCursorPosFn getCursorPos;
  SetCursorPosFn setCursorPos;
  MouseEventFn mouseEvent;
};
Seams& TestSeams();

HINSTANCE Instance();

// A window class of the program's own: arrow pointer, no background brush (its windows paint it).
bool RegisterOwnWindowClass(const char* name, WNDPROC procedure, UINT style);

HWND CreateWindowChecked(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                         int width, int height, HWND parent, UINT_PTR id, void* param);

void* Allocate(std::size_t bytes);
void Release(void* block);

// Returns false when the system could not tell where the cursor is.
bool QueryCursor(POINT& point);
void MoveCursor(int x, int y);
// One button event at the cursor's current position; dx and dy travel along unused (no move flag).
void SendButtonEvent(DWORD flag, int dx, int dy);

// The window-procedure slot is pointer-sized on x86-64; these hide the difference.
WNDPROC ReplaceWindowProc(HWND window, WNDPROC procedure);
void SetWindowObject(HWND window, void* object);
void* WindowObject(HWND window);
void ForgetWindowObject(HWND window);

}  // namespace qv::platform
