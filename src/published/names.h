// The names other programs find the window by: its caption, its window classes and its icon.
#pragma once

#include "version.h"

namespace qv {

// In code page 936, like every text of the window; shown through the wide functions.
inline constexpr char kMainWindowCaption[] = QV_CAPTION;

// The icon group of the executable, also the window's icon.
inline constexpr wchar_t kIconResourceName[] = L"DEFAULT_ICON";

// Registered as Unicode classes.
inline constexpr wchar_t kMainWindowClass[] = L"QuorvinMainWindow";
inline constexpr wchar_t kLabelClass[] = L"QuorvinLabel";
inline constexpr wchar_t kTimerClass[] = L"QuorvinTimer";

}  // namespace qv
