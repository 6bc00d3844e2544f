// The system's group box in its row's font and colour. It holds controls of its own and passes the
// notifications they send it on to them, which the system's group box would drop.
#pragma once

#include "ui/control.h"

namespace qv {

class GroupBox final : public Control {
 public:
  bool Create(HWND parent) override;
  HBRUSH OnColourQuery(HDC dc) override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace qv
