// One class per control kind. Each owns its child window and raises its events through the shell.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/window_description.h"

namespace qv {

// A font made from a control's font description; the stock font is never deleted.
class ControlFont {
 public:
  explicit ControlFont(const FontDescription& description);
  ~ControlFont();
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;
  HFONT handle() const { return font_ ? font_ : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

 private:
  HFONT font_ = nullptr;
};

class SolidBrush {
 public:
  explicit SolidBrush(COLORREF colour) : brush_(::CreateSolidBrush(colour)) {}
  ~SolidBrush() {
    if (brush_) ::DeleteObject(brush_);
  }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  HBRUSH handle() const { return brush_; }

 private:
  HBRUSH brush_;
};

class Control {
 public:
  explicit Control(const ControlDescription& description) : description_(description) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlDescription& description() const { return description_; }
  HWND hwnd() const { return hwnd_; }

  // Creates the control as a hidden child of host at its own place; false when that fails.
  virtual bool Create(HWND host) = 0;
  // Notifications that the control's parent passes on to it.
  virtual void OnCommand(WORD /*code*/) {}
  // Answers the colour query its parent received from it; null keeps the system's colours.
  virtual HBRUSH OnColourQuery(HDC /*dc*/) { return nullptr; }

  static Control* FromWindow(HWND window);

 protected:
  bool RaiseOwnEvent(EventNumber event, std::span<const std::int32_t> arguments,
                     std::optional<std::int32_t>* result = nullptr) const;
  DWORD ChildStyle() const;
  void Bind(HWND window);
  // Gives a subclassed system control back its own procedure as its window goes.
  LRESULT EndSubclass(WNDPROC systemProc, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;

 private:
  const ControlDescription& description_;
};

// WM_COMMAND and WM_CTLCOLOR*: what a control sends its parent.
bool IsChildNotification(UINT message);
// Parents pass these on to the control that sent them; true when answered.
bool PassOnToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

class Label final : public Control {
 public:
  explicit Label(const ControlDescription& description);
  bool Create(HWND host) override;
  void SetCaption(const char* text);
  const std::string& caption() const { return caption_; }

  static bool RegisterWindowClass();

 private:
  static LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  LRESULT OnLabelNotify(WPARAM wParam, LPARAM lParam);

  std::string caption_;
  ControlFont font_;
};

class GroupBox final : public Control {
 public:
  explicit GroupBox(const ControlDescription& description);
  bool Create(HWND host) override;
  HBRUSH OnColourQuery(HDC dc) override;

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC systemProc_ = nullptr;
  ControlFont font_;
  SolidBrush background_;
};

class PushButton final : public Control {
 public:
  explicit PushButton(const ControlDescription& description);
  bool Create(HWND host) override;
  void OnCommand(WORD code) override;
  bool IsDefaultStyle() const;
  void RaiseClick() const;

 private:
  ControlFont font_;
  bool defaultStyle_ = false;
};

class ComboBox final : public Control {
 public:
  explicit ComboBox(const ControlDescription& description);
  bool Create(HWND host) override;
  void OnCommand(WORD code) override;
  HBRUSH OnColourQuery(HDC dc) override;
  int SelectionIndex() const;
  bool IsDroppedDown() const;

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC systemProc_ = nullptr;
  ControlFont font_;
  SolidBrush white_;
};

}  // namespace qv
