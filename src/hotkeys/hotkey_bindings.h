// F7 starts clicking and F8 stops it, from any application.
#pragma once

#include <cstdint>

#include "hotkeys/hotkey_service.h"

namespace qv {

class MainWindow;

// The two ids kept from start-up; 0 for a key that is not registered.
struct StartStopHotkeys {
  HotkeyId f7 = 0;
  HotkeyId f8 = 0;
};

// The window-ready handler's work: F7, then F8, with MainWindow as host and the receiving label as
// receiver, both handles asked afresh for each registration.
StartStopHotkeys RegisterStartStopHotkeys(const MainWindow& window, HotkeyService& service);

// The notify handler of the receiving label: starts for the F7 id, then, as a test of its own, stops
// for the F8 id.
void OnHotkeyNotify(const StartStopHotkeys& hotkeys, std::int32_t id, const MainWindow& window);

}  // namespace qv
