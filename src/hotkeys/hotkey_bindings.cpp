/*
 * Registers two function keys with the hot-key service, then turns a notified id back into a start
 * or stop of the click timer; the ids held in StartStopHotkeys link the two steps.
 */
#include "hotkeys/hotkey_bindings.h"

#include "clicker/clicker.h"
#include "ui/main_window.h"

namespace qv {

namespace {

// Takes the default case of TranslateModifiers, so RegisterHotKey gets flags of 0.
constexpr std::int32_t kNoModifier = 0;

HotkeyId RegisterKey(const MainWindow& window, HotkeyService& service, UINT key) {
  const HWND host = window.NativeHandleOf(kMainWindowNumber, kMainWindowControl);
  const HWND receiver = window.NativeHandleOf(kMainWindowNumber, role::kHotkeyReceiver);
  return service.Register(host, receiver, kNoModifier, key);
}

}  // namespace

StartStopHotkeys RegisterStartStopHotkeys(const MainWindow& window, HotkeyService& service) {
  StartStopHotkeys hotkeys;
  hotkeys.f7 = RegisterKey(window, service, VK_F7);
  hotkeys.f8 = RegisterKey(window, service, VK_F8);
  return hotkeys;
}

void StartOrStopForHotkeyId(const StartStopHotkeys& hotkeys, std::int32_t id, const MainWindow& window) {
  if (id == hotkeys.f7) StartClicking(window.intervalSelector(), window.clickTimer());
  if (id == hotkeys.f8) StopClicking(window.clickTimer());
}

}  // namespace qv
