#include "hotkeys/hotkey_bindings.h"

#include "app/shell.h"
#include "clicker/clicker.h"

namespace qv {

namespace {

constexpr UINT kKeyF7 = VK_F7;
constexpr UINT kKeyF8 = VK_F8;
constexpr std::int32_t kNoModifier = 0;

HotkeyId g_f7HotkeyId = 0;
HotkeyId g_f8HotkeyId = 0;

HotkeyId RegisterKey(UINT key) {
  const HWND host = NativeHandleOf(kMainWindowNumber, kMainWindowControl);
  const HWND receiver = NativeHandleOf(kMainWindowNumber, ctl::标签3);
  return HotkeyService::Process().Register(host, receiver, kNoModifier, key);
}

}  // namespace

std::optional<std::int32_t> RegisterStartStopHotkeys(std::span<const std::int32_t>) {
  g_f7HotkeyId = RegisterKey(kKeyF7);
  g_f8HotkeyId = RegisterKey(kKeyF8);
  return std::nullopt;
}

std::optional<std::int32_t> OnHotkeyNotify(std::span<const std::int32_t> arguments) {
  const std::int32_t id = arguments.empty() ? 0 : arguments[0];
  if (id == g_f7HotkeyId) StartClicking();
  if (id == g_f8HotkeyId) StopClicking();
  return std::nullopt;
}

HotkeyId F7HotkeyId() { return g_f7HotkeyId; }
HotkeyId F8HotkeyId() { return g_f8HotkeyId; }

}  // namespace qv
