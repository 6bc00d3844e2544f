// System-wide hot keys whose presses arrive as LabelNotify at a receiver window. The service only
// relays: what a key does is the business of whoever handles the receiver's notify event.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/window_object.h"

namespace qv {

using HotkeyId = std::int32_t;

// Serves one host window at a time, whose procedure it takes over while it has registrations.
class HotkeyService final : public WindowObject {
 public:
  HotkeyId Register(HWND hostWindow, HWND receiverWindow, std::int32_t modifierCode, UINT virtualKey);
  bool Unregister(HWND hostWindow, HotkeyId id);

  // The service's modifier code (1 Ctrl, 2 Shift, 4 Alt) as RegisterHotKey flags; other values pass unchanged.
  static UINT TranslateModifiers(std::int32_t modifierCode);

  std::int32_t registrationCount() const { return registrationCount_; }
  std::uint32_t issuedCount() const { return issuedCount_; }
  HotkeyId lastIssuedId() const { return lastIssuedId_; }
  HWND receiverWindow() const { return receiverWindow_; }
  // The host's own procedure while the service stands in front of it; null otherwise.
  WNDPROC savedWindowProc() const { return replacedProc(); }

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  std::int32_t registrationCount_ = 0;
  std::uint32_t issuedCount_ = 0;
  HotkeyId lastIssuedId_ = 0;
  HWND receiverWindow_ = nullptr;
};

}  // namespace qv
