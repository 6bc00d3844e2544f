// What a control needs of the window that holds it, and nothing more of it.
#pragma once

#include <windows.h>

namespace qv {

class EventDispatcher;
class Platform;

class ControlHost {
 public:
  // Where the control raises its events.
  virtual EventDispatcher& events() const = 0;
  // The dots per inch the window is shown at: the controls' places and fonts are scaled to it.
  virtual UINT dpi() const = 0;
  // The system services the control creates its window with.
  virtual Platform& platform() const = 0;
  // Passes a notification a control sent its parent on to that control, if it is one of the host's;
  // true when answered.
  virtual bool PassOnToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const = 0;

 protected:
  ~ControlHost() = default;
};

}  // namespace qv
