// The fixed table that binds control events to their handlers.
#include <array>

#include "app/handlers.h"
#include "app/program.h"
#include "clicker/clicker.h"
#include "readout/readout.h"

namespace qv {

namespace handlers {

Answer OnWindowReady(Program& program, Arguments) {
  program.hotkeys() = RegisterStartStopHotkeys(program.window(), program.hotkeyService());
  return std::nullopt;
}

Answer OnStartButton(Program& program, Arguments) {
  StartClicking(program.window().intervalSelector(), program.window().clickTimer());
  return std::nullopt;
}

Answer OnStopButton(Program& program, Arguments) {
  StopClicking(program.window().clickTimer());
  return std::nullopt;
}

Answer OnExitButton(Program& program, Arguments) {
  program.DestroyMainWindow();
  return std::nullopt;
}

// Choosing an interval takes effect at the next start.
Answer OnIntervalChosen(Program&, Arguments) { return std::nullopt; }

Answer OnClickTimer(Program& program, Arguments) {
  ClickTick(program.window().kindSelector(), program.platform());
  return std::nullopt;
}

Answer OnReadoutTimer(Program& program, Arguments) {
  ReadoutTick(program.window().readoutLabel(), program.platform(), program.events());
  return std::nullopt;
}

Answer OnReceiverNotify(Program& program, Arguments arguments) {
  StartOrStopForHotkeyId(program.hotkeys(), arguments.empty() ? 0 : arguments[0], program.window());
  return std::nullopt;
}

}  // namespace handlers

namespace {

using namespace handlers;

constexpr std::array<EventBinding, 8> kMainWindowBindings{{
    {kMainWindowControl, evt::kWindowReady, OnWindowReady},
    {role::kStartButton, evt::kClick, OnStartButton},
    {role::kStopButton, evt::kClick, OnStopButton},
    {role::kExitButton, evt::kClick, OnExitButton},
    {role::kIntervalSelector, evt::kItemChosen, OnIntervalChosen},
    {role::kClickTimer, evt::kTick, OnClickTimer},
    {role::kReadoutTimer, evt::kTick, OnReadoutTimer},
    {role::kHotkeyReceiver, evt::kNotify, OnReceiverNotify},
}};

constexpr std::array<WindowEventTable, 1> kTables{{{kMainWindowNumber, kMainWindowBindings}}};

}  // namespace

std::span<const WindowEventTable> ProgramEventTable() { return kTables; }

}  // namespace qv
