// The handlers that the program's event table binds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qv {

class Program;

namespace handlers {

using Arguments = std::span<const std::int32_t>;
using Answer = std::optional<std::int32_t>;

// MainWindow's window-ready event: registers F7 and F8.
Answer OnWindowReady(Program& program, Arguments arguments);
Answer OnStartButton(Program& program, Arguments arguments);
Answer OnStopButton(Program& program, Arguments arguments);
Answer OnExitButton(Program& program, Arguments arguments);
Answer OnIntervalChosen(Program& program, Arguments arguments);
Answer OnClickTimer(Program& program, Arguments arguments);
Answer OnReadoutTimer(Program& program, Arguments arguments);
// The notify event of the hot keys' receiving label (标签3): (hot-key id, value).
Answer OnReceiverNotify(Program& program, Arguments arguments);

}  // namespace handlers
}  // namespace qv
