#include "ui/window_icons.h"

#include "platform/platform.h"
#include "published/names.h"

namespace qv {

namespace {

HICON IconOfSize(int width, int height) {
  // The executable's own icon: window and file show one picture.
  return static_cast<HICON>(
      ::LoadImageW(platform::Instance(), kIconResourceName, IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

}  // namespace

void WindowIcons::Load() {
  if (large_ == nullptr) large_ = IconOfSize(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
  if (small_ == nullptr) small_ = IconOfSize(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
}

WindowIcons::~WindowIcons() {
  if (large_) ::DestroyIcon(large_);
  if (small_) ::DestroyIcon(small_);
}

}  // namespace qv
