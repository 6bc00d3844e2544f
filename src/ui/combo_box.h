// The system's list-only drop-down combo box with its row's items in its row's font; choosing an item
// raises its item-chosen event once the choice is complete.
#pragma once

#include "ui/control.h"

namespace qv {

class ComboBox final : public Control {
 public:
  bool Create(HWND parent) override;
  void ApplyDpi(UINT dpi) override;
  void OnCommand(WORD code) override;
  HBRUSH OnColourQuery(HDC dc) override;
  // Asks the control each time; -1 when nothing is selected.
  int SelectionIndex() const;
  bool IsDroppedDown() const;

 private:
  int CreateHeight() const override { return kComboCreateHeight; }
  // Asks for list items a little taller than the system makes them for the combo box's font.
  void SetItemHeight(UINT dpi);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace qv
