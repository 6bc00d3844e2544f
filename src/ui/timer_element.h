// The invisible timer control: raises TickEvent about every IntervalMs milliseconds while IntervalMs > 0.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls.h"

namespace qv {

class TimerElement final : public Control {
 public:
  explicit TimerElement(const ControlDescription& description);
  bool Create(HWND host) override;

  void WriteIntervalMs(std::int32_t value);
  std::int32_t ReadIntervalMs() const { return intervalMs_; }
  bool armed() const { return armed_; }

  static bool RegisterWindowClass();

 private:
  static LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);

  std::int32_t intervalMs_ = 0;
  bool armed_ = false;
};

}  // namespace qv
