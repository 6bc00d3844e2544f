#include "ui/keyboard_focus.h"

#include <algorithm>

#include "ui/combo_box.h"
#include "ui/push_button.h"

namespace qv {

namespace {

bool KeyIsDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool CanTakeFocus(const Control& control) {
  const ControlKind kind = control.description().kind;
  return kind == ControlKind::PushButton || kind == ControlKind::ComboBox;
}

bool IsFocusable(const Control& control) {
  const HWND window = control.hwnd();
  return control.description().tabStop && CanTakeFocus(control) && window != nullptr && ::IsWindowVisible(window) &&
         ::IsWindowEnabled(window);
}

}  // namespace

FocusList KeyboardFocus::FocusOrder() const {
  // Reverse control order: the order the controls were created in.
  FocusList order;
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (IsFocusable(**it)) order.Add((*it)->hwnd());
  }
  return order;
}

Control* KeyboardFocus::ControlAtOrAbove(HWND window) const {
  // A control may hand the focus to a window of its own (a combo box's edit field).
  for (; window != nullptr && window != hwnd(); window = ::GetParent(window)) {
    if (Control* control = ControlOfWindow(controls_, window)) return control;
  }
  return nullptr;
}

Control* KeyboardFocus::FocusedControl() const { return ControlAtOrAbove(::GetFocus()); }

bool KeyboardFocus::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  if (hwnd() == nullptr || (message.hwnd != hwnd() && !::IsChild(hwnd(), message.hwnd))) return false;
  // Minimised, the window shows none of its controls: no key of its own may press one.
  if (::IsIconic(hwnd())) return false;
  return HandleKeyDown(message.wParam);
}

bool KeyboardFocus::HandleKeyDown(WPARAM key) {
  const bool control = KeyIsDown(VK_CONTROL);
  const bool shift = KeyIsDown(VK_SHIFT);
  const bool alt = KeyIsDown(VK_MENU);
  if (control || alt) return false;

  // An open list owns Enter and Esc: they confirm or cancel the choice.
  const Control* focused = FocusedControl();
  const bool listOpen = focused != nullptr && focused->description().kind == ControlKind::ComboBox &&
                        static_cast<const ComboBox*>(focused)->IsDroppedDown();

  switch (key) {
    case VK_TAB:
      MoveFocus(shift);
      return true;
    case VK_RETURN:
      if (shift || listOpen || kMainWindowDescription.enterMovesFocus) return false;
      PressDefaultButton();
      return true;
    case VK_ESCAPE:
      if (shift || listOpen || !kMainWindowDescription.escCloses) return false;
      ::SendMessageW(hwnd(), WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

void KeyboardFocus::MoveFocus(bool backwards) {
  const Control* focused = FocusedControl();
  if (focused == nullptr) return;
  const FocusList order = FocusOrder();
  const HWND* at = std::find(order.begin(), order.end(), focused->hwnd());
  if (at == order.end()) return;
  const std::size_t index = static_cast<std::size_t>(at - order.begin());
  const std::size_t count = order.size();
  const std::size_t next = backwards ? (index + count - 1) % count : (index + 1) % count;
  ::SetFocus(order[next]);
}

void KeyboardFocus::PressDefaultButton() {
  const PushButton* focused = DefaultButtonOf(FocusedControl());
  if (focused != nullptr && ::IsWindowEnabled(focused->hwnd())) {
    focused->RaiseClick();
    return;
  }
  for (const Control* control : controls_) {
    const PushButton* button = DefaultButtonOf(control);
    if (button != nullptr && ::IsWindowEnabled(button->hwnd())) {
      button->RaiseClick();
      return;
    }
  }
}

void KeyboardFocus::Remember(Control* control) {
  if (control != nullptr && IsFocusable(*control)) rememberedFocus_ = control;
}

void KeyboardFocus::OnActivate(WPARAM wParam) {
  // Kept until the next loss of activation replaces it: a restore gives the window the focus twice.
  if (LOWORD(wParam) == WA_INACTIVE) Remember(FocusedControl());
}

void KeyboardFocus::OnMinimized() {
  // No control shows now; keys such as Space must not reach one while the window is only an icon.
  Remember(FocusedControl());
  const HWND focus = ::GetFocus();
  if (focus != nullptr && (focus == hwnd() || ::IsChild(hwnd(), focus))) ::SetFocus(nullptr);
}

void KeyboardFocus::OnSetFocus(HWND previous) {
  if (::IsIconic(hwnd())) {
    // Minimised, keys must reach no control and not the window's own Enter either.
    ::SetFocus(nullptr);
    return;
  }
  Control* target = ControlAtOrAbove(previous);
  if (target == nullptr || !IsFocusable(*target)) target = rememberedFocus_;
  if (target == nullptr || !IsFocusable(*target)) {
    const FocusList order = FocusOrder();
    target = order.empty() ? nullptr : ControlOfWindow(controls_, order[0]);
  }
  if (target != nullptr) ::SetFocus(target->hwnd());
}

}  // namespace qv
