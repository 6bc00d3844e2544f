// System-wide hot keys whose presses arrive as LabelNotify at a receiver window.
#pragma once

#include <windows.h>

#include <cstdint>

namespace qv {

using HotkeyId = std::int32_t;

inline constexpr HotkeyId kFirstHotkeyId = 33001;

class HotkeyService {
 public:
  // The one instance the program uses.
  static HotkeyService& Process();

  HotkeyId Register(HWND hostWindow, HWND receiverWindow, std::int32_t modifierCode, UINT virtualKey);
  bool Unregister(HWND hostWindow, HotkeyId id);

  // The service's modifier code (1 Ctrl, 2 Shift, 4 Alt) as RegisterHotKey flags; other values pass unchanged.
  static UINT TranslateModifiers(std::int32_t modifierCode);

  std::int32_t registrationCount() const { return registrationCount_; }
  std::uint32_t issuedCount() const { return issuedCount_; }
  HotkeyId lastIssuedId() const { return lastIssuedId_; }
  HWND receiverWindow() const { return receiverWindow_; }
  WNDPROC savedWindowProc() const { return savedWindowProc_; }

 private:
  static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnHostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

  std::int32_t registrationCount_ = 0;
  std::uint32_t issuedCount_ = 0;
  HotkeyId lastIssuedId_ = 0;
  HWND receiverWindow_ = nullptr;
  WNDPROC savedWindowProc_ = nullptr;
};

}  // namespace qv
