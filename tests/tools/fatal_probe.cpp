// fatal_probe: the program's own start-up with one platform service made to fail, so that each road
// into the fatal error box can be driven from outside.
//
//   fatal_probe createfail <n>   the n-th window creation (1 = MainWindow) fails, then the normal start-up
//   fatal_probe allocfail        every text allocation fails, then the normal start-up
//   fatal_probe nohandle         asks for the handle of a control that does not exist

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "app/program.h"

namespace {

class FailingPlatform : public qv::Platform {
 public:
  int failingCreate = 0;
  bool failAllocations = false;

  HWND MakeWindow(DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width,
                  int height, HWND parent, UINT_PTR id, void* param) override {
    if (++createCalls_ == failingCreate) {
      ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    return Platform::MakeWindow(exStyle, className, text, style, x, y, width, height, parent, id, param);
  }

  void* Allocate(std::size_t bytes) override { return failAllocations ? nullptr : Platform::Allocate(bytes); }

 private:
  int createCalls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  FailingPlatform platform;
  if (argc >= 3 && std::strcmp(argv[1], "createfail") == 0) {
    platform.failingCreate = std::atoi(argv[2]);
    return qv::RunApplication(platform);
  }
  if (argc >= 2 && std::strcmp(argv[1], "allocfail") == 0) {
    platform.failAllocations = true;
    return qv::RunApplication(platform);
  }
  if (argc >= 2 && std::strcmp(argv[1], "nohandle") == 0) {
    qv::Program program(platform);
    program.window().NativeHandleOf(qv::kMainWindowNumber, 0x1234);
    return 0;
  }
  return 2;
}
