// The window's own text control: paints its caption in its row's font and colour, and turns a
// LabelNotify it receives, from anyone, into its notify event.
#pragma once

#include <string_view>

#include "platform/text.h"
#include "ui/control.h"

namespace qv {

class Label final : public Control {
 public:
  void Describe(const ControlDescription& description, ControlHost& host) override;
  bool Create(HWND parent) override;
  // A null text counts as empty; the text is in code page 936, like every text of the window.
  void SetCaption(const char* text);
  std::wstring_view caption() const { return {caption_.c_str(), caption_.size()}; }

  static bool RegisterWindowClass();

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  LRESULT OnLabelNotify(WPARAM wParam, LPARAM lParam);

  WideText<kTextCapacity> caption_;
};

}  // namespace qv
