#include "icon_image_data.h"
#include "ui/main_window.h"

namespace qv {

namespace {

HICON IconOfSize(int width, int height) {
  // The image bytes are those of the executable's icon, so window and file show one picture.
  return ::CreateIconFromResourceEx(const_cast<PBYTE>(kIconImageData), static_cast<DWORD>(kIconImageSize), TRUE,
                                    0x00030000, width, height, LR_DEFAULTCOLOR);
}

}  // namespace

WindowIcons::WindowIcons()
    : large_(IconOfSize(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON))),
      small_(IconOfSize(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON))) {}

WindowIcons::~WindowIcons() {
  if (large_) ::DestroyIcon(large_);
  if (small_) ::DestroyIcon(small_);
}

}  // namespace qv
