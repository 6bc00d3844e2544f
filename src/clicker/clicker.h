// The click engine: turning clicking on and off, and one click per tick of the click timer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace qv {

enum ClickKind : std::int32_t {
  LeftSingle = 0,
  LeftDouble = 1,
  RightSingle = 2,
  RightDouble = 3,
};

// What a cursor query answers when the system cannot tell where the cursor is.
inline constexpr std::int32_t kCursorUnknown = std::numeric_limits<std::int32_t>::min();

void StartClicking();
void StopClicking();
void ClickTick();

std::int32_t CursorX();
std::int32_t CursorY();
// The same queries, with nothing when the system cannot tell where the cursor is.
std::optional<std::int32_t> QueryCursorX();
std::optional<std::int32_t> QueryCursorY();
void InjectClick(std::int32_t x, std::int32_t y, std::int32_t kind = LeftSingle);

// The click period for an interval-selector index; none outside the table.
std::optional<std::int32_t> IntervalForSelection(int index);
// The mouse_event flags of a click kind, in the order they are sent.
std::span<const DWORD> ButtonEventsOf(std::int32_t kind);

}  // namespace qv
