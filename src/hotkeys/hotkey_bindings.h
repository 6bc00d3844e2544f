// F7 starts clicking and F8 stops it, from any application.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "hotkeys/hotkey_service.h"

namespace qv {

// The window-ready handler: registers F7, then F8, with MainWindow as host and 标签3 as receiver.
std::optional<std::int32_t> RegisterStartStopHotkeys(std::span<const std::int32_t> arguments);
// The notify handler of 标签3: (id, value).
std::optional<std::int32_t> OnHotkeyNotify(std::span<const std::int32_t> arguments);

HotkeyId F7HotkeyId();
HotkeyId F8HotkeyId();

}  // namespace qv
