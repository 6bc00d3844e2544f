/*
 * Frames a group of controls while acting as their parent: what they send it goes through the host
 * back to the control concerned, and the rest gets a default answer. Its own colour query, passed
 * on by its parent, is answered by OnColourQuery.
 */
#include "ui/group_box.h"

namespace qv {

bool GroupBox::Create(HWND parent) {
  return CreateSystemControl(L"BUTTON", description().caption, BS_GROUPBOX | BS_LEFT, description().height, parent);
}

HBRUSH GroupBox::OnColourQuery(HDC dc) {
  ::SetTextColor(dc, description().textColour);
  ::SetBkColor(dc, ::GetSysColor(palette::kBackground));
  return BackgroundBrush();
}

LRESULT GroupBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsChildNotification(message)) {
    // The system's group box drops its children's notifications; they belong to the children.
    LRESULT result = 0;
    if (host().PassOnToControl(message, wParam, lParam, result)) return result;
    if (message == WM_COMMAND) return 0;
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
  }
  // The system's group box draws just its frame and caption, so the inside is filled here.
  if (message == WM_ERASEBKGND) {
    RECT area;
    ::GetClientRect(hwnd(), &area);
    ::FillRect(reinterpret_cast<HDC>(wParam), &area, BackgroundBrush());
    return 1;
  }
  return Next(message, wParam, lParam);
}

}  // namespace qv
