// MainWindow: the program's only window, holding the fifteen controls.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <span>

#include "ui/controls.h"

namespace qv {

class EventDispatcher;
class Platform;

// The large and small window icons, made from the executable's own icon resource.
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

// The controls Tab visits, in order: at most every control, without a heap.
class FocusList {
 public:
  void Add(HWND window) { windows_[count_++] = window; }
  const HWND* begin() const { return windows_.data(); }
  const HWND* end() const { return windows_.data() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  HWND operator[](std::size_t index) const { return windows_[index]; }

 private:
  std::array<HWND, kControlDescriptions.size()> windows_{};
  std::size_t count_ = 0;
};

class MainWindow final : public WindowObject {
 public:
  MainWindow(EventDispatcher& events, Platform& platform);
  ~MainWindow() override;

  // The window and all its controls, hidden window, controls shown inside it; false when any creation fails.
  bool Build();
  bool IsAlive() const { return hwnd() != nullptr && ::IsWindow(hwnd()); }
  // Destroys the window and its controls now (their destruction messages are then their own).
  void Destroy();
  // The exit command: destroys the window at the next turn of the message loop.
  void RequestDestroy();
  bool destroyPending() const { return destroyPending_; }

  EventDispatcher& events() const { return events_; }
  Platform& platform() const { return platform_; }

  Control* FindControl(ControlNumber number) const;
  // The control whose own window this is; null for any other window.
  Control* ControlOfWindow(HWND window) const;
  std::span<Control* const> controls() const { return controls_; }
  // The native handle of the window or a control; ends the program when there is none.
  HWND NativeHandleOf(WindowNumber window, ControlNumber control) const;

  // The controls the features use, by role; resolved once when the window is described.
  ComboBox& kindSelector() const { return *kindSelector_; }
  ComboBox& intervalSelector() const { return *intervalSelector_; }
  TimerElement& clickTimer() const { return *clickTimer_; }
  TimerElement& readoutTimer() const { return *readoutTimer_; }
  Label& readoutLabel() const { return *readoutLabel_; }
  Label& hotkeyReceiver() const { return *hotkeyReceiver_; }

  // Passes a notification on to the control of this window that sent it; true when answered.
  bool PassOnToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const;

  // Keyboard handling offered every message before dispatch; true when the message was consumed.
  bool PreTranslate(const MSG& message);
  // The controls Tab visits, in order.
  FocusList FocusOrder() const;
  // The control to which the window gives the focus back when it gets it; null for none.
  Control* rememberedFocus() const { return rememberedFocus_; }

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool CreateWindowAndControls();
  void PaintBackground();
  void RaiseWindowEvent(EventNumber event);
  void Remember(Control* control);
  void OnActivate(WPARAM wParam);
  void OnSetFocus(HWND previous);
  void OnMinimized();
  bool HandleKeyDown(WPARAM key);
  void MoveFocus(bool backwards);
  void PressDefaultButton();
  Control* FocusedControl() const;
  Control* ControlAtOrAbove(HWND window) const;

  EventDispatcher& events_;
  Platform& platform_;
  bool destroyPending_ = false;
  Control* rememberedFocus_ = nullptr;
  WindowIcons icons_;

  std::array<Label, CountOfKind(ControlKind::Label)> labels_;
  std::array<GroupBox, CountOfKind(ControlKind::GroupBox)> groupBoxes_;
  std::array<PushButton, CountOfKind(ControlKind::PushButton)> buttons_;
  std::array<ComboBox, CountOfKind(ControlKind::ComboBox)> comboBoxes_;
  std::array<TimerElement, CountOfKind(ControlKind::Timer)> timers_;
  std::array<Control*, kControlDescriptions.size()> controls_{};  // in control order

  ComboBox* kindSelector_ = nullptr;
  ComboBox* intervalSelector_ = nullptr;
  TimerElement* clickTimer_ = nullptr;
  TimerElement* readoutTimer_ = nullptr;
  Label* readoutLabel_ = nullptr;
  Label* hotkeyReceiver_ = nullptr;
};

}  // namespace qv
