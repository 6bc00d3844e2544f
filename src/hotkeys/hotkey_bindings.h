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

// What a notified hot-key id does: the F7 id starts clicking, and the F8 id, checked whatever the
// first check found, stops it. Two ids of 0 (both keys refused) therefore start and then stop.
void StartOrStopForHotkeyId(const StartStopHotkeys& hotkeys, std::int32_t id, const MainWindow& window);

}  // namespace qv
