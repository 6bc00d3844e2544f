// Numbers that name windows, controls, events and private messages, shared by the program and its
// test tools.
#pragma once

#include <windows.h>

#include <cstdint>

#include "version.h"

namespace qv {

using WindowNumber = std::uint32_t;
using ControlNumber = std::uint32_t;
using EventNumber = std::int32_t;

inline constexpr WindowNumber kMainWindowNumber = 0x52010001;
// MainWindow's own events are raised under this control number.
inline constexpr ControlNumber kMainWindowControl = 0x06010000;

namespace ctl {
inline constexpr ControlNumber 标签4 = 0x1601004B;
inline constexpr ControlNumber 时钟1 = 0x16010045;
inline constexpr ControlNumber 标签3 = 0x16010044;
inline constexpr ControlNumber 标签7 = 0x16010025;
inline constexpr ControlNumber 分组框6 = 0x16010024;
inline constexpr ControlNumber 鼠标位置时钟 = 0x16010022;
inline constexpr ControlNumber 标签6 = 0x16010021;
inline constexpr ControlNumber 按钮5 = 0x1601001F;
inline constexpr ControlNumber 按钮2 = 0x16010014;
inline constexpr ControlNumber 按钮1 = 0x16010013;
inline constexpr ControlNumber 组合框2 = 0x16010012;
inline constexpr ControlNumber 组合框1 = 0x16010010;
inline constexpr ControlNumber 分组框4 = 0x1601000C;
inline constexpr ControlNumber 分组框3 = 0x1601000B;
inline constexpr ControlNumber 分组框1 = 0x16010002;
}  // namespace ctl

// The controls the program's features work with, by what they do.
namespace role {
inline constexpr ControlNumber kKindSelector = ctl::组合框1;
inline constexpr ControlNumber kIntervalSelector = ctl::组合框2;
inline constexpr ControlNumber kStartButton = ctl::按钮1;
inline constexpr ControlNumber kStopButton = ctl::按钮2;
inline constexpr ControlNumber kExitButton = ctl::按钮5;
inline constexpr ControlNumber kClickTimer = ctl::时钟1;
inline constexpr ControlNumber kReadoutTimer = ctl::鼠标位置时钟;
inline constexpr ControlNumber kReadoutLabel = ctl::标签6;
inline constexpr ControlNumber kHotkeyReceiver = ctl::标签3;
}  // namespace role

namespace evt {
inline constexpr EventNumber kWindowReady = 0;
inline constexpr EventNumber kMayClose = 1;
inline constexpr EventNumber kWillBeDestroyed = 2;
// Every control event the program binds is number 0 of its kind.
inline constexpr EventNumber kClick = 0;
inline constexpr EventNumber kItemChosen = 0;
inline constexpr EventNumber kTick = 0;
inline constexpr EventNumber kNotify = 0;
}  // namespace evt

inline constexpr UINT kDestroyRequest = 0x8065;
inline constexpr UINT kLabelNotify = 0x8075;
// Posted by a combo box to itself so that the item-chosen handler runs after CBN_SELENDOK returns.
inline constexpr UINT kComboItemChosen = WM_APP + 0x31;

inline constexpr UINT_PTR kTimerId = 1000;
inline constexpr int kHotkeyIdBase = 33000;

// In code page 936, like every text of the window; shown through the wide functions.
inline constexpr char kMainWindowCaption[] = QV_CAPTION;

// The icon group of the executable, also the window's icon.
inline constexpr wchar_t kIconResourceName[] = L"DEFAULT_ICON";

// Registered as Unicode classes.
inline constexpr wchar_t kMainWindowClass[] = L"QuorvinMainWindow";
inline constexpr wchar_t kLabelClass[] = L"QuorvinLabel";
inline constexpr wchar_t kTimerClass[] = L"QuorvinTimer";

}  // namespace qv
