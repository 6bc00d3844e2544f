// The window's large and small icons, made from the executable's own icon resource.
#pragma once

#include <windows.h>

namespace qv {

class WindowIcons {
 public:
  WindowIcons() = default;
  ~WindowIcons();
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;
  void Load();
  HICON large() const { return large_; }
  HICON small() const { return small_; }

 private:
  HICON large_ = nullptr;
  HICON small_ = nullptr;
};

}  // namespace qv
