// Where the cursor is: one system query per coordinate, x first where both are needed.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace qv {

class Platform;

// What a cursor query answers when the system cannot tell where the cursor is.
inline constexpr std::int32_t kCursorUnknown = std::numeric_limits<std::int32_t>::min();

std::int32_t CursorX(Platform& platform);
std::int32_t CursorY(Platform& platform);
// The same queries, with nothing when the system cannot tell where the cursor is.
std::optional<std::int32_t> QueryCursorX(Platform& platform);
std::optional<std::int32_t> QueryCursorY(Platform& platform);

}  // namespace qv
