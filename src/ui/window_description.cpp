#include "ui/window_description.h"

namespace qv {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkGreen = RGB(0, 128, 0);
constexpr FontDescription kStockFont{};
constexpr FontDescription kSong13{"宋体", 13};
constexpr FontDescription kSong14{"宋体", 14};
constexpr FontDescription kSong16{"宋体", 16};
constexpr std::array<const char*, 4> kNoItems{};

using enum ControlKind;

constexpr WindowDescription kMainWindow{
    kMainWindowNumber,
    kMainWindowControl,
    kMainWindowCaption,
    295,
    168,
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
    CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
    true,
    false,
};

// clang-format off
constexpr std::array<ControlDescription, 15> kControls{{
  // name        kind        number            parent            left  top  w    h    visible tab   caption            font     colour  (then: wrap, raised, items, selection, interval, tab order)
  {"标签4",       Label,      ctl::标签4,        ctl::分组框6,       10,  17,  81,  21, true,  false, "Drenlow制作",      kSong13, kRed,       true,  false, kNoItems, 0, 0, 0},
  {"时钟1",       Timer,      ctl::时钟1,        ctl::分组框4,      126,  60,  24,  24, false, false, "",                 kStockFont, kBlack,  false, false, kNoItems, 0, 0, 0},
  {"标签3",       Label,      ctl::标签3,        kMainWindowControl, 24, 232, 208,  72, false, false, "标签",              kStockFont, kBlack,  false, false, kNoItems, 0, 0, 0},
  {"标签7",       Label,      ctl::标签7,        ctl::分组框6,       11,  39,  93,  28, true,  false, "祝您点击顺利！",    kSong13, kDarkGreen, true,  false, kNoItems, 0, 0, 0},
  {"分组框6",     GroupBox,   ctl::分组框6,      ctl::分组框1,        3,  58, 109,  70, true,  false, "作者信息",          kSong14, kRed,       false, false, kNoItems, 0, 0, 0},
  {"鼠标位置时钟", Timer,      ctl::鼠标位置时钟,  ctl::分组框1,      424, 448,  48,  32, false, false, "",                 kStockFont, kBlack,  false, false, kNoItems, 0, 100, 0},
  {"标签6",       Label,      ctl::标签6,        ctl::分组框3,       14,  17,  87,  24, true,  false, "",                 kSong16, kBlack,     false, true,  kNoItems, 0, 0, 0},
  {"按钮5",       PushButton, ctl::按钮5,        ctl::分组框4,      106,  94,  54,  21, true,  true,  "退 出",             kStockFont, kBlack,  false, false, kNoItems, 0, 0, 0},
  {"按钮2",       PushButton, ctl::按钮2,        ctl::分组框4,        5,  92,  91,  23, true,  true,  "按F8停止点击",      kStockFont, kBlack,  false, false, kNoItems, 0, 0, 0},
  {"按钮1",       PushButton, ctl::按钮1,        ctl::分组框4,        5,  69,  91,  23, true,  true,  "按F7开始点击",      kStockFont, kBlack,  false, false, kNoItems, 0, 0, 0},
  {"组合框2",     ComboBox,   ctl::组合框2,      ctl::分组框4,       87,  23,  72,  20, true,  true,  "",                 kStockFont, kBlack,  false, false,
                  {"1毫秒/下", "50毫秒/下", "500毫秒/下", "1000毫秒/下"}, 0, 0, 0},
  {"组合框1",     ComboBox,   ctl::组合框1,      ctl::分组框4,        7,  24,  74,  20, true,  true,  "",                 kStockFont, kBlack,  false, false,
                  {"左键单击", "左键双击", "右键单击", "右键双击"}, 0, 0, 0},
  {"分组框4",     GroupBox,   ctl::分组框4,      ctl::分组框1,      114,   8, 166, 120, true,  false, "鼠标点击",          kSong14, kRed,       false, false, kNoItems, 0, 0, 0},
  {"分组框3",     GroupBox,   ctl::分组框3,      ctl::分组框1,        3,   8, 109,  48, true,  false, "鼠标所在位置",      kSong14, kRed,       false, false, kNoItems, 0, 0, 0},
  {"分组框1",     GroupBox,   ctl::分组框1,      kMainWindowControl,  0,  -1, 288, 137, true,  false, "",                 kStockFont, kBlack,  false, false, kNoItems, 0, 0, 0},
}};
// clang-format on

}  // namespace

const WindowDescription& MainWindowDescription() { return kMainWindow; }

std::span<const ControlDescription> ControlDescriptions() { return kControls; }

}  // namespace qv
