#include "ui/push_button.h"

namespace qv {

bool PushButton::Create(HWND parent) {
  // Every push button is default-style: Enter on any of them presses it (DefaultButtonOf).
  return CreateSystemControl(L"BUTTON", description().caption, BS_DEFPUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE,
                             description().height, parent);
}

void PushButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) RaiseClick();
}

void PushButton::RaiseClick() const { RaiseOwnEvent(evt::kClick, {}); }

const PushButton* DefaultButtonOf(const Control* control) {
  // Every push button is made BS_DEFPUSHBUTTON (Create), so being one is being a default-style button.
  if (control == nullptr || control->description().kind != ControlKind::PushButton) return nullptr;
  return static_cast<const PushButton*>(control);
}

}  // namespace qv
