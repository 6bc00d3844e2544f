#include "hotkeys/hotkey_service.h"

#include "platform/platform.h"
#include "events/ids.h"

namespace qv {

namespace {

// The service whose procedure is installed on a host window; one host at a time.
HotkeyService* g_hostService = nullptr;

}  // namespace

HotkeyService& HotkeyService::Process() {
  static HotkeyService service;
  return service;
}

UINT HotkeyService::TranslateModifiers(std::int32_t modifierCode) {
  switch (modifierCode) {
    case 1:
      return MOD_CONTROL;
    case 2:
      return MOD_SHIFT;
    case 3:
      return MOD_CONTROL | MOD_SHIFT;
    case 4:
      return MOD_ALT;
    case 5:
      return MOD_CONTROL | MOD_ALT;
    case 6:
      return MOD_SHIFT | MOD_ALT;
    default:
      return static_cast<UINT>(modifierCode);
  }
}

HotkeyId HotkeyService::Register(HWND hostWindow, HWND receiverWindow, std::int32_t modifierCode,
                                 UINT virtualKey) {
  receiverWindow_ = receiverWindow;
  const UINT flags = TranslateModifiers(modifierCode);
  if (savedWindowProc_ == nullptr) {
    g_hostService = this;
    savedWindowProc_ = platform::ReplaceWindowProc(hostWindow, HostWindowProc);
  }
  ++registrationCount_;
  ++issuedCount_;
  lastIssuedId_ = static_cast<HotkeyId>(kHotkeyIdBase + issuedCount_);
  const bool accepted = ::RegisterHotKey(hostWindow, lastIssuedId_, flags, virtualKey) != FALSE;
  return accepted ? lastIssuedId_ : 0;
}

bool HotkeyService::Unregister(HWND hostWindow, HotkeyId id) {
  const bool released = ::UnregisterHotKey(hostWindow, id) != FALSE;
  --registrationCount_;
  if (savedWindowProc_ != nullptr && registrationCount_ == 0) {
    platform::ReplaceWindowProc(hostWindow, savedWindowProc_);
    savedWindowProc_ = nullptr;
  }
  return released;
}

LRESULT CALLBACK HotkeyService::HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_hostService->OnHostMessage(window, message, wParam, lParam);
}

LRESULT HotkeyService::OnHostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
  if (message == WM_HOTKEY) {
    // Anything in the issued range counts, whoever posted it; the system's own ids are negative.
    const auto id = static_cast<INT_PTR>(wParam);
    if (id >= kFirstHotkeyId && id <= lastIssuedId_) {
      ::SendMessageA(receiverWindow_, kLabelNotify, wParam, 0);
    }
  }
  return ::CallWindowProcA(savedWindowProc_, window, message, wParam, lParam);
}

}  // namespace qv
