// What users and other programs rely on, written out here once and never taken from the program's
// headers: the tests compare both the headers and the built window with these values. Texts are the
// code page 936 bytes the window must carry, spelled as escapes so that they do not depend on how this
// file is compiled.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace published {

// "Quorvin鼠标点击器v1.0"
inline constexpr char kCaption[] =
    "\x51\x75\x6f\x72\x76\x69\x6e\xca\xf3\xb1\xea\xb5\xe3\xbb\xf7\xc6\xf7\x76\x31\x2e\x30";

inline constexpr std::uint32_t kWindowNumber = 0x52010001;
// MainWindow's own events are raised under this number.
inline constexpr std::uint32_t kMainWindowControl = 0x06010000;

enum class Kind { Label, GroupBox, PushButton, ComboBox, Timer };

struct Control {
  const char* name;  // as the window description names it
  std::uint32_t number;
  Kind kind;
};

// In control order.
inline constexpr std::array<Control, 15> kControls{{
    {"标签4", 0x1601004B, Kind::Label},
    {"时钟1", 0x16010045, Kind::Timer},
    {"标签3", 0x16010044, Kind::Label},
    {"标签7", 0x16010025, Kind::Label},
    {"分组框6", 0x16010024, Kind::GroupBox},
    {"鼠标位置时钟", 0x16010022, Kind::Timer},
    {"标签6", 0x16010021, Kind::Label},
    {"按钮5", 0x1601001F, Kind::PushButton},
    {"按钮2", 0x16010014, Kind::PushButton},
    {"按钮1", 0x16010013, Kind::PushButton},
    {"组合框2", 0x16010012, Kind::ComboBox},
    {"组合框1", 0x16010010, Kind::ComboBox},
    {"分组框4", 0x1601000C, Kind::GroupBox},
    {"分组框3", 0x1601000B, Kind::GroupBox},
    {"分组框1", 0x16010002, Kind::GroupBox},
}};

// Reached only for a name that is not in kControls: not constexpr, so such a call does not compile.
std::uint32_t NoControlOfThatName();

// The published number of the control named `name`, for tables that name controls as people do.
consteval std::uint32_t ControlNumber(std::string_view name) {
  for (const Control& control : kControls) {
    if (name == control.name) return control.number;
  }
  return NoControlOfThatName();
}

inline constexpr unsigned kDestroyRequest = 0x8065;
inline constexpr unsigned kLabelNotify = 0x8075;
inline constexpr unsigned kTimerId = 1000;
inline constexpr int kHotkeyIdBase = 33000;
inline constexpr int kF7HotkeyId = 33001;
inline constexpr int kF8HotkeyId = 33002;

// 组合框1: "左键单击", "左键双击", "右键单击", "右键双击"
inline constexpr std::array<const char*, 4> kKindItems{
    "\xd7\xf3\xbc\xfc\xb5\xa5\xbb\xf7",
    "\xd7\xf3\xbc\xfc\xcb\xab\xbb\xf7",
    "\xd3\xd2\xbc\xfc\xb5\xa5\xbb\xf7",
    "\xd3\xd2\xbc\xfc\xcb\xab\xbb\xf7",
};
// 组合框2: "1毫秒/下", "50毫秒/下", "500毫秒/下", "1000毫秒/下", and the period of each in ms.
inline constexpr std::array<const char*, 4> kIntervalItems{
    "\x31\xba\xc1\xc3\xeb\x2f\xcf\xc2",
    "\x35\x30\xba\xc1\xc3\xeb\x2f\xcf\xc2",
    "\x35\x30\x30\xba\xc1\xc3\xeb\x2f\xcf\xc2",
    "\x31\x30\x30\x30\xba\xc1\xc3\xeb\x2f\xcf\xc2",
};
inline constexpr std::array<std::int32_t, 4> kIntervalsMs{1, 50, 500, 1000};

// The captions of the controls that have one, by control number; every other control's is empty.
struct Caption {
  std::uint32_t control;
  const char* text;
};
inline constexpr std::array<Caption, 9> kCaptions{{
    {0x1601004B, "\x44\x72\x65\x6e\x6c\x6f\x77\xd6\xc6\xd7\xf7"},  // 标签4: "Drenlow制作"
    {0x16010044, "\xb1\xea\xc7\xa9"},  // 标签3: "标签"
    {0x16010025, "\xd7\xa3\xc4\xfa\xb5\xe3\xbb\xf7\xcb\xb3\xc0\xfb\xa3\xa1"},  // 标签7: "祝您点击顺利！"
    {0x16010024, "\xd7\xf7\xd5\xdf\xd0\xc5\xcf\xa2"},  // 分组框6: "作者信息"
    {0x1601001F, "\xcd\xcb\x20\xb3\xf6"},  // 按钮5: "退 出"
    {0x16010014, "\xb0\xb4\x46\x38\xcd\xa3\xd6\xb9\xb5\xe3\xbb\xf7"},  // 按钮2: "按F8停止点击"
    {0x16010013, "\xb0\xb4\x46\x37\xbf\xaa\xca\xbc\xb5\xe3\xbb\xf7"},  // 按钮1: "按F7开始点击"
    {0x1601000C, "\xca\xf3\xb1\xea\xb5\xe3\xbb\xf7"},  // 分组框4: "鼠标点击"
    {0x1601000B, "\xca\xf3\xb1\xea\xcb\xf9\xd4\xda\xce\xbb\xd6\xc3"},  // 分组框3: "鼠标所在位置"
}};

// The face of the window's own fonts, "宋体".
inline constexpr char kOwnFontFace[] = "\xcb\xce\xcc\xe5";

}  // namespace published
