#include "platform/cursor.h"

#include "platform/platform.h"

namespace qv {

std::optional<std::int32_t> QueryCursorX(Platform& platform) {
  POINT point{};
  if (!platform.QueryCursor(point)) return std::nullopt;
  return point.x;
}

std::optional<std::int32_t> QueryCursorY(Platform& platform) {
  POINT point{};
  if (!platform.QueryCursor(point)) return std::nullopt;
  return point.y;
}

std::int32_t CursorX(Platform& platform) { return QueryCursorX(platform).value_or(kCursorUnknown); }

std::int32_t CursorY(Platform& platform) { return QueryCursorY(platform).value_or(kCursorUnknown); }

}  // namespace qv
