#include "ui/push_button.h"

namespace qv {

namespace {

// All three push buttons are default-style: Enter on any of them presses it.
constexpr DWORD kButtonType = BS_DEFPUSHBUTTON;

}  // namespace

bool PushButton::Create(HWND parent) {
  return CreateSystemControl(L"BUTTON", description().caption, kButtonType | BS_CENTER | BS_VCENTER | BS_MULTILINE,
                             description().height, parent);
}

void PushButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) RaiseClick();
}

bool PushButton::IsDefaultStyle() const { return kButtonType == BS_DEFPUSHBUTTON; }

void PushButton::RaiseClick() const { RaiseOwnEvent(evt::kClick, {}); }

}  // namespace qv
