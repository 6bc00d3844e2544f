// MainWindow: the program's only window, holding the fifteen controls.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "ui/controls.h"
#include "ui/timer_element.h"

namespace qv {

class WindowIcons {
 public:
  WindowIcons();
  ~WindowIcons();
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;
  HICON large() const { return large_; }
  HICON small() const { return small_; }

 private:
  HICON large_ = nullptr;
  HICON small_ = nullptr;
};

class MainWindow {
 public:
  MainWindow();
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The window and all its controls, hidden window, controls shown inside it; false when any creation fails.
  bool Build();
  HWND hwnd() const { return hwnd_; }
  bool IsAlive() const { return hwnd_ != nullptr && ::IsWindow(hwnd_); }

  Control* FindControl(ControlNumber number) const;
  // The control whose own window this is; null for any other window.
  Control* ControlOfWindow(HWND window) const;
  template <typename T>
  T* Find(ControlNumber number) const {
    return dynamic_cast<T*>(FindControl(number));
  }

  void RequestDestroy();
  bool destroyPending() const { return destroyPending_; }

  // Keyboard handling offered every message before dispatch; true when the message was consumed.
  bool PreTranslate(const MSG& message);
  // The controls Tab visits, in order.
  std::vector<HWND> FocusOrder() const;

 private:
  static LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);
  bool CreateWindowAndControls();
  void PaintBackground();
  void OnActivate(WPARAM wParam);
  void OnSetFocus();
  bool HandleKeyDown(WPARAM key);
  void MoveFocus(bool backwards);
  void PressDefaultButton();
  Control* FocusedControl() const;

  HWND hwnd_ = nullptr;
  bool destroyPending_ = false;
  HWND rememberedFocus_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;  // in control order
  WindowIcons icons_;
};

}  // namespace qv
