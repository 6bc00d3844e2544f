#include "clicker/clicker.h"

#include <array>

#include "app/shell.h"
#include "platform/platform.h"
#include "ui/main_window.h"

namespace qv {

namespace {

constexpr std::int32_t kStopped = 0;

constexpr std::array<DWORD, 2> kLeftSingle{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
constexpr std::array<DWORD, 4> kLeftDouble{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN,
                                           MOUSEEVENTF_LEFTUP};
constexpr std::array<DWORD, 2> kRightSingle{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};
constexpr std::array<DWORD, 4> kRightDouble{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, MOUSEEVENTF_RIGHTDOWN,
                                            MOUSEEVENTF_RIGHTUP};

int SelectionOf(ControlNumber combo) {
  const MainWindow* window = CurrentMainWindow();
  const ComboBox* box = window != nullptr ? window->Find<ComboBox>(combo) : nullptr;
  return box != nullptr ? box->SelectionIndex() : -1;
}

void WriteClickInterval(std::int32_t value) {
  const MainWindow* window = CurrentMainWindow();
  if (TimerElement* timer = window != nullptr ? window->Find<TimerElement>(ctl::时钟1) : nullptr) {
    timer->WriteIntervalMs(value);
  }
}

}  // namespace

std::optional<std::int32_t> IntervalForSelection(int index) {
  if (index < 0 || index >= static_cast<int>(kIntervalsMs.size())) return std::nullopt;
  return kIntervalsMs[static_cast<std::size_t>(index)];
}

std::span<const DWORD> ButtonEventsOf(std::int32_t kind) {
  switch (kind) {
    case LeftDouble:
      return kLeftDouble;
    case RightSingle:
      return kRightSingle;
    case RightDouble:
      return kRightDouble;
    default:
      return kLeftSingle;
  }
}

void StartClicking() {
  if (const auto interval = IntervalForSelection(SelectionOf(ctl::组合框2))) WriteClickInterval(*interval);
}

void StopClicking() { WriteClickInterval(kStopped); }

void ClickTick() {
  const int kind = SelectionOf(ctl::组合框1);
  if (kind < LeftSingle || kind > RightDouble) return;
  const std::optional<std::int32_t> x = QueryCursorX();
  const std::optional<std::int32_t> y = QueryCursorY();
  // Without a known position any click would land where the user did not point.
  if (!x || !y) return;
  InjectClick(*x, *y, kind);
}

std::optional<std::int32_t> QueryCursorX() {
  POINT point{};
  if (!platform::QueryCursor(point)) return std::nullopt;
  return point.x;
}

std::optional<std::int32_t> QueryCursorY() {
  POINT point{};
  if (!platform::QueryCursor(point)) return std::nullopt;
  return point.y;
}

std::int32_t CursorX() { return QueryCursorX().value_or(kCursorUnknown); }

std::int32_t CursorY() { return QueryCursorY().value_or(kCursorUnknown); }

void InjectClick(std::int32_t x, std::int32_t y, std::int32_t kind) {
  platform::MoveCursor(x, y);
  for (const DWORD flag : ButtonEventsOf(kind)) platform::SendButtonEvent(flag, x, y);
}

}  // namespace qv
