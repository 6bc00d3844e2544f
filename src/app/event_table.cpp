// The fixed table that binds control events to their handlers.
#include <array>

#include "app/shell.h"
#include "clicker/clicker.h"
#include "hotkeys/hotkey_bindings.h"
#include "readout/readout.h"

namespace qv {

namespace {

using Arguments = std::span<const std::int32_t>;

std::optional<std::int32_t> OnStartButton(Arguments) {
  StartClicking();
  return std::nullopt;
}

std::optional<std::int32_t> OnStopButton(Arguments) {
  StopClicking();
  return std::nullopt;
}

std::optional<std::int32_t> OnExitButton(Arguments) {
  DestroyMainWindow();
  return std::nullopt;
}

// Choosing an interval takes effect at the next start.
std::optional<std::int32_t> OnIntervalChosen(Arguments) { return std::nullopt; }

std::optional<std::int32_t> OnClickTimer(Arguments) {
  ClickTick();
  return std::nullopt;
}

std::optional<std::int32_t> OnReadoutTimer(Arguments) {
  ReadoutTick();
  return std::nullopt;
}

constexpr std::array<EventBinding, 8> kMainWindowBindings{{
    {kMainWindowControl, evt::kWindowReady, RegisterStartStopHotkeys},
    {ctl::按钮1, evt::kClick, OnStartButton},
    {ctl::按钮2, evt::kClick, OnStopButton},
    {ctl::按钮5, evt::kClick, OnExitButton},
    {ctl::组合框2, evt::kItemChosen, OnIntervalChosen},
    {ctl::时钟1, evt::kTick, OnClickTimer},
    {ctl::鼠标位置时钟, evt::kTick, OnReadoutTimer},
    {ctl::标签3, evt::kNotify, OnHotkeyNotify},
}};

constexpr std::array<WindowEventTable, 1> kTables{{{kMainWindowNumber, kMainWindowBindings}}};

}  // namespace

std::span<const WindowEventTable> ProgramEventTable() { return kTables; }

}  // namespace qv
