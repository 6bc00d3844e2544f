// The click engine: turning clicking on and off, and one click per tick of the click timer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "ui/window_description.h"

namespace qv {

class ComboBox;
class Platform;
class TimerElement;

// Reads the chosen interval and writes its period into the click timer; nothing for an index outside the table.
void StartClicking(const ComboBox& intervalSelector, TimerElement& clickTimer);
void StopClicking(TimerElement& clickTimer);
// One click of the chosen kind where the cursor is.
void ClickTick(const ComboBox& kindSelector, Platform& platform);

void InjectClick(Platform& platform, std::int32_t x, std::int32_t y, std::int32_t kind = LeftSingle);

// The click period for an interval-selector index; none outside the table.
std::optional<std::int32_t> IntervalForSelection(int index);
// The mouse_event flags of a click kind, in the order they are sent.
std::span<const DWORD> ButtonEventsOf(std::int32_t kind);

}  // namespace qv
