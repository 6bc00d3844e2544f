// Tab, Enter and Esc inside MainWindow, and the focus given back on activation.
#include <algorithm>

#include "ui/main_window.h"

namespace qv {

namespace {

// The high bit says whether the key is down; the low bit is only the toggle state.
bool KeyIsDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

bool CanTakeFocus(const Control& control) {
  const ControlKind kind = control.description().kind;
  return kind == ControlKind::PushButton || kind == ControlKind::ComboBox;
}

}  // namespace

std::vector<HWND> MainWindow::FocusOrder() const {
  std::vector<const Control*> candidates;
  for (const auto& control : controls_) {
    const HWND window = control->hwnd();
    if (control->description().tabStop && CanTakeFocus(*control) && ::IsWindowVisible(window) &&
        ::IsWindowEnabled(window)) {
      candidates.push_back(control.get());
    }
  }
  // Equal tab-order values keep reverse control order.
  std::reverse(candidates.begin(), candidates.end());
  // A stable sort is needed to keep the reversed order among equals. Controls A, B and C with tab
  // orders 1, 0 and 1 are reversed to C, B, A and come out as B, C, A.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Control* a, const Control* b) { return a->description().tabOrder < b->description().tabOrder; });
  std::vector<HWND> order;
  for (const Control* control : candidates) order.push_back(control->hwnd());
  return order;
}

// Climbs from the focused window through its parents until one belongs to a control; null when the
// main window itself or a window outside it has the focus.
Control* MainWindow::FocusedControl() const {
  // A control may hand the focus to a window of its own (a combo box's edit field).
  for (HWND window = ::GetFocus(); window != nullptr && window != hwnd_; window = ::GetParent(window)) {
    if (Control* control = ControlOfWindow(window)) return control;
  }
  return nullptr;
}

bool MainWindow::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  // Keys for other windows of the thread are left alone.
  if (hwnd_ == nullptr || (message.hwnd != hwnd_ && !::IsChild(hwnd_, message.hwnd))) return false;
  return HandleKeyDown(message.wParam);
}

bool MainWindow::HandleKeyDown(WPARAM key) {
  const bool control = KeyIsDown(VK_CONTROL);
  const bool shift = KeyIsDown(VK_SHIFT);
  const bool alt = KeyIsDown(VK_MENU);
  // Combinations with Ctrl or Alt, Alt+F4 among them, go on to normal processing.
  if (control || alt) return false;

  // An open list owns Enter and Esc: they confirm or cancel the choice.
  const auto* focusedCombo = dynamic_cast<const ComboBox*>(FocusedControl());
  const bool listOpen = focusedCombo != nullptr && focusedCombo->IsDroppedDown();

  switch (key) {
    // Tab counts as handled even when MoveFocus finds nowhere to go, so the focused control never
    // sees it.
    case VK_TAB:
      MoveFocus(shift);
      return true;
    case VK_RETURN:
      if (shift || listOpen || MainWindowDescription().enterMovesFocus) return false;
      PressDefaultButton();
      return true;
    case VK_ESCAPE:
      if (shift || listOpen || !MainWindowDescription().escCloses) return false;
      ::SendMessageA(hwnd_, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

void MainWindow::MoveFocus(bool backwards) {
  const Control* focused = FocusedControl();
  if (focused == nullptr) return;
  const std::vector<HWND> order = FocusOrder();
  const auto at = std::find(order.begin(), order.end(), focused->hwnd());
  // A focused control outside the order, such as one without a tab stop, leaves the focus where it
  // is. Past this point the order has at least one entry, so the remainders below never divide by
  // zero.
  if (at == order.end()) return;
  const std::size_t index = static_cast<std::size_t>(at - order.begin());
  const std::size_t count = order.size();
  // Adding count - 1 steps back without going below zero in unsigned arithmetic: with three
  // entries, index 0 leads to 2, and forwards 2 leads to 0.
  const std::size_t next = backwards ? (index + count - 1) % count : (index + 1) % count;
  ::SetFocus(order[next]);
}

void MainWindow::PressDefaultButton() {
  // The focused button comes first, so Enter presses the one the user is on; otherwise the first
  // enabled one in control order is pressed.
  const auto* focusedButton = dynamic_cast<const PushButton*>(FocusedControl());
  if (focusedButton != nullptr && focusedButton->IsDefaultStyle() && ::IsWindowEnabled(focusedButton->hwnd())) {
    focusedButton->RaiseClick();
    return;
  }
  for (const auto& control : controls_) {
    const auto* button = dynamic_cast<const PushButton*>(control.get());
    if (button != nullptr && button->IsDefaultStyle() && ::IsWindowEnabled(button->hwnd())) {
      button->RaiseClick();
      return;
    }
  }
}

void MainWindow::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) != WA_INACTIVE) return;
  const HWND focus = ::GetFocus();
  // The window itself is not its own child, so focus on it leaves the earlier memory in place.
  if (focus != nullptr && ::IsChild(hwnd_, focus)) rememberedFocus_ = focus;
}

void MainWindow::OnSetFocus() {
  HWND target = rememberedFocus_;
  // Used once: cleared before SetFocus, so a later call does not return to an outdated control.
  rememberedFocus_ = nullptr;
  // The remembered window may have been destroyed since, in which case the first control in tab
  // order gets the focus.
  if (target == nullptr || !::IsWindow(target) || !::IsChild(hwnd_, target)) {
    const std::vector<HWND> order = FocusOrder();
    target = order.empty() ? nullptr : order.front();
  }
  if (target != nullptr) ::SetFocus(target);
}

}  // namespace qv
