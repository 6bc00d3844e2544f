// The cursor position shown in 标签6, refreshed at every tick of 鼠标位置时钟.
#pragma once

#include <cstdint>

namespace qv {

void ReadoutTick();

// "x,y" in a new allocation that the caller releases with platform::Release; ends the program
// through FatalError when memory cannot be had.
char* ReadoutText(std::int32_t x, std::int32_t y);

}  // namespace qv
