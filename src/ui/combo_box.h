// The system's list-only drop-down combo box with its row's items in its row's font; choosing an item
// raises its item-chosen event once the choice is complete.
#pragma once

#include "ui/control.h"

namespace qv {

class ComboBox final : public Control {
 public:
  bool Create(HWND parent) override;
  void OnCommand(WORD code) override;
  HBRUSH OnColourQuery(HDC dc) override;
  // Asks the control each time; -1 when nothing is selected.
  int SelectionIndex() const;
  bool IsDroppedDown() const;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace qv
