#include "ui/timer_element.h"

#include "platform/platform.h"

namespace qv {

TimerElement::TimerElement(const ControlDescription& description) : Control(description) {
  // The initial value is stored as given; the window's creation arms the timer.
  intervalMs_ = description.intervalMs;
}

bool TimerElement::RegisterWindowClass() { return platform::RegisterOwnWindowClass(kTimerClass, StaticProc, 0); }

bool TimerElement::Create(HWND host) {
  const ControlDescription& s = description();
  return platform::CreateWindowChecked(0, kTimerClass, "", WS_CHILD | WS_CLIPSIBLINGS, s.left, s.top, s.width,
                                       s.height, host, s.number, this) != nullptr;
}

void TimerElement::WriteIntervalMs(std::int32_t value) {
  if (value < 0) value = 0;
  if (value == intervalMs_) return;
  intervalMs_ = value;
  if (armed_) ::KillTimer(hwnd_, kTimerId);
  if (value > 0) {
    ::SetTimer(hwnd_, kTimerId, static_cast<UINT>(value), nullptr);
    armed_ = true;
  } else {
    armed_ = false;
  }
}

LRESULT CALLBACK TimerElement::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* element = static_cast<TimerElement*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    element->Bind(window);
  }
  auto* element = static_cast<TimerElement*>(Control::FromWindow(window));
  if (element == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  return element->Proc(message, wParam, lParam);
}

LRESULT TimerElement::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd_;
  switch (message) {
    case WM_CREATE:
      if (intervalMs_ > 0) {
        ::SetTimer(window, kTimerId, static_cast<UINT>(intervalMs_), nullptr);
        armed_ = true;
      }
      return 0;
    case WM_TIMER:
      // Every timer message is one tick; the id and the armed state are not looked at.
      RaiseOwnEvent(evt::kTick, {});
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      ::BeginPaint(window, &paint);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      if (armed_) {
        ::KillTimer(window, kTimerId);
        armed_ = false;
      }
      return 0;
    case WM_NCDESTROY:
      platform::ForgetWindowObject(window);
      hwnd_ = nullptr;
      return ::DefWindowProcA(window, message, wParam, lParam);
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace qv
