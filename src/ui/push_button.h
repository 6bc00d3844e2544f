// The system's push button in its row's font; a click raises its click event.
#pragma once

#include "ui/control.h"

namespace qv {

class PushButton final : public Control {
 public:
  bool Create(HWND parent) override;
  void OnCommand(WORD code) override;
  void RaiseClick() const;
};

// The control as a default-style button, which Enter presses; null for any other control.
const PushButton* DefaultButtonOf(const Control* control);

}  // namespace qv
