// fatal_probe: the program's own start-up with one platform service made to fail, so that each road
// into the fatal error box can be driven from outside.
//
//   fatal_probe createfail <n>   the n-th window creation (1 = MainWindow) fails, then the normal start-up
//   fatal_probe allocfail        every text allocation fails, then the normal start-up
//   fatal_probe nohandle         asks for the handle of a control that does not exist

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "app/shell.h"
#include "platform/platform.h"

namespace {

int g_createCalls = 0;
int g_failingCreate = 0;

HWND WINAPI FailingCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y, int width,
                                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (++g_createCalls == g_failingCreate) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return CreateWindowExA(exStyle, className, text, style, x, y, width, height, parent, menu, instance, param);
}

void* FailingAllocate(std::size_t) { return nullptr; }

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "createfail") == 0) {
    g_failingCreate = std::atoi(argv[2]);
    qv::platform::TestSeams().createWindowEx = FailingCreateWindowEx;
    return qv::RunApplication();
  }
  if (argc >= 2 && std::strcmp(argv[1], "allocfail") == 0) {
    qv::platform::TestSeams().allocate = FailingAllocate;
    return qv::RunApplication();
  }
  if (argc >= 2 && std::strcmp(argv[1], "nohandle") == 0) {
    qv::NativeHandleOf(qv::kMainWindowNumber, 0x1234);
    return 0;
  }
  return 2;
}
