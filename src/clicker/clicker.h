// The click engine: turning clicking on and off, and one click per tick of the click timer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace qv {

class ComboBox;
class Platform;
class TimerElement;

enum ClickKind : std::int32_t {
  LeftSingle = 0,
  LeftDouble = 1,
  RightSingle = 2,
  RightDouble = 3,
};

// What a cursor query answers when the system cannot tell where the cursor is.
inline constexpr std::int32_t kCursorUnknown = std::numeric_limits<std::int32_t>::min();

// Reads the chosen interval and writes its period into the click timer; nothing for an index outside the table.
void StartClicking(const ComboBox& intervalSelector, TimerElement& clickTimer);
void StopClicking(TimerElement& clickTimer);
// One click of the chosen kind where the cursor is.
void ClickTick(const ComboBox& kindSelector, Platform& platform);

std::int32_t CursorX(Platform& platform);
std::int32_t CursorY(Platform& platform);
// The same queries, with nothing when the system cannot tell where the cursor is.
std::optional<std::int32_t> QueryCursorX(Platform& platform);
std::optional<std::int32_t> QueryCursorY(Platform& platform);
void InjectClick(Platform& platform, std::int32_t x, std::int32_t y, std::int32_t kind = LeftSingle);

// The click period for an interval-selector index; none outside the table.
std::optional<std::int32_t> IntervalForSelection(int index);
// The mouse_event flags of a click kind, in the order they are sent.
std::span<const DWORD> ButtonEventsOf(std::int32_t kind);

}  // namespace qv
