// The application shell: start-up, event delivery, the message loop, shutdown and the fatal error box.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "events/ids.h"

namespace qv {

struct EventRecord {
  WindowNumber windowNumber = 0;
  ControlNumber controlNumber = 0;
  EventNumber eventNumber = 0;
  std::uint32_t argumentCount = 0;
  std::array<std::int32_t, 5> arguments{};
  bool hasResult = false;
  std::int32_t result = 0;
};

// A handler gives back a result only when it has one; none of the program's handlers does.
using EventHandler = std::optional<std::int32_t> (*)(std::span<const std::int32_t> arguments);

struct EventBinding {
  ControlNumber controlNumber;
  EventNumber eventNumber;
  EventHandler handler;
};

struct WindowEventTable {
  WindowNumber windowNumber;
  std::span<const EventBinding> bindings;
};

// Finds handlers and holds them back while the shell cannot let them run.
class EventDispatcher {
 public:
  explicit EventDispatcher(std::span<const WindowEventTable> tables) : tables_(tables) {}

  bool Raise(EventRecord& record) const;
  EventHandler Find(WindowNumber window, ControlNumber control, EventNumber event) const;

  void Hold() { ++eventHoldCount_; }
  void Release() { --eventHoldCount_; }
  std::int32_t eventHoldCount() const { return eventHoldCount_; }

 private:
  std::span<const WindowEventTable> tables_;
  std::int32_t eventHoldCount_ = 0;
};

// The program's fixed event table.
std::span<const WindowEventTable> ProgramEventTable();
EventDispatcher& Events();

bool RaiseEvent(EventRecord& record);

// The whole life of the process; returns its exit code.
int RunApplication();
void LoadMainWindow();
int RunMessageLoop();
void DestroyMainWindow();
[[noreturn]] void FatalError(const char* message);
// The text of the fatal error box for a message.
void FormatFatalErrorText(const char* message, char* buffer, std::size_t size);

HWND NativeHandleOf(WindowNumber window, ControlNumber control);

class MainWindow;
// The window while the program has one; null before it is built and after the end.
MainWindow* CurrentMainWindow();
// Builds MainWindow without the rest of start-up; false when any part of it cannot be created.
bool BuildMainWindow();

}  // namespace qv
