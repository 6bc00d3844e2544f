// The invisible timer control: raises its tick event about every IntervalMs milliseconds while
// IntervalMs > 0.
#pragma once

#include <cstdint>

#include "ui/control.h"

namespace qv {

class TimerElement final : public Control {
 public:
  void Describe(const ControlDescription& description, ControlHost& host) override;
  bool Create(HWND parent) override;
  // Only its place: it shows no text.
  void ApplyDpi(UINT dpi) override;

  // Writing the value it holds changes nothing; another positive value restarts the countdown, and 0
  // or a negative value stops it.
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
