// One class per control kind. Each is bound to its own child window and raises its events through
// the dispatcher of the window that holds it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/text.h"
#include "ui/window_description.h"
#include "ui/window_object.h"

namespace qv {

class EventDispatcher;
class MainWindow;
class Platform;

// A font made from a control's font description; the stock font is never deleted.
class ControlFont {
 public:
  ControlFont() = default;
  ~ControlFont();
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;
  void Make(const FontDescription& description);
  HFONT handle() const { return font_ ? font_ : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

 private:
  HFONT font_ = nullptr;
};

// WM_COMMAND and WM_CTLCOLOR*: what a control sends its parent.
bool IsChildNotification(UINT message);

class Control : public WindowObject {
 public:
  // The longest caption or item kept, in characters; the program's own are far shorter.
  static constexpr std::size_t kTextCapacity = 64;

  // Ties the control to its description and to the window that holds it, once, before Create.
  virtual void Describe(const ControlDescription& description, MainWindow& owner);
  const ControlDescription& description() const { return *description_; }

  // Creates the control as a hidden child of host at its own place; false when that fails.
  virtual bool Create(HWND /*host*/) { return false; }
  // Notifications that the control's parent passes on to it.
  virtual void OnCommand(WORD /*code*/) {}
  // Answers the colour query its parent received from it; null keeps the system's colours.
  virtual HBRUSH OnColourQuery(HDC /*dc*/) { return nullptr; }

 protected:
  bool RaiseOwnEvent(EventNumber event, std::span<const std::int32_t> arguments,
                     std::optional<std::int32_t>* result = nullptr) const;
  DWORD ChildStyle() const;
  // One of the system's controls at this control's place, with its procedure taken over.
  bool CreateSystemControl(const wchar_t* className, const char* text, DWORD style, int height, HWND host);
  MainWindow& owner() const { return *owner_; }
  Platform& platform() const;

 private:
  static constexpr ControlDescription kUndescribed{};
  const ControlDescription* description_ = &kUndescribed;
  MainWindow* owner_ = nullptr;
};

class Label final : public Control {
 public:
  void Describe(const ControlDescription& description, MainWindow& owner) override;
  bool Create(HWND host) override;
  // A null text counts as empty; the text is in code page 936, like every text of the window.
  void SetCaption(const char* text);
  std::wstring_view caption() const { return {caption_.c_str(), caption_.size()}; }
  // The font it paints its caption with.
  HFONT font() const { return font_.handle(); }

  static bool RegisterWindowClass();

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  LRESULT OnLabelNotify(WPARAM wParam, LPARAM lParam);

  WideText<kTextCapacity> caption_;
  ControlFont font_;
};

class GroupBox final : public Control {
 public:
  void Describe(const ControlDescription& description, MainWindow& owner) override;
  bool Create(HWND host) override;
  HBRUSH OnColourQuery(HDC dc) override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  ControlFont font_;
};

class PushButton final : public Control {
 public:
  bool Create(HWND host) override;
  void OnCommand(WORD code) override;
  bool IsDefaultStyle() const;
  void RaiseClick() const;
};

class ComboBox final : public Control {
 public:
  bool Create(HWND host) override;
  void OnCommand(WORD code) override;
  HBRUSH OnColourQuery(HDC dc) override;
  // Asks the control each time; -1 when nothing is selected.
  int SelectionIndex() const;
  bool IsDroppedDown() const;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The invisible timer control: raises TickEvent about every IntervalMs milliseconds while IntervalMs > 0.
class TimerElement final : public Control {
 public:
  void Describe(const ControlDescription& description, MainWindow& owner) override;
  bool Create(HWND host) override;

  void WriteIntervalMs(std::int32_t value);
  std::int32_t ReadIntervalMs() const { return intervalMs_; }
  bool armed() const { return armed_; }

  static bool RegisterWindowClass();

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  std::int32_t intervalMs_ = 0;
  bool armed_ = false;
};

}  // namespace qv
