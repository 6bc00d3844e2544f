// The window at every display scaling. Wine never sends WM_DPICHANGED (it has one scaling for every
// monitor), so the scalings are reached here through that message, sent in this process: the handler
// Windows calls when the window moves to a monitor of another scaling. The start-up at a scaling is
// tested end to end (test_dpi.py). Expected places are written out: at 96 dots per inch as the window
// description gives them, at 144 as computed by hand.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "appearance_values.h"
#include "published_values.h"
#include "ui/main_window.h"

namespace {

using qvtest::Picture;

struct Place {
  const char* name;
  int left, top, width, height;
};

// Relative to each control's parent; a combo box's height is the one with its list dropped.
const std::map<std::uint32_t, Place> kAt96 = {
    {0x1601004B, {"标签4", 10, 17, 81, 21}},      {0x16010045, {"时钟1", 126, 60, 24, 24}},
    {0x16010044, {"标签3", 24, 232, 208, 72}},    {0x16010025, {"标签7", 11, 39, 93, 28}},
    {0x16010024, {"分组框6", 3, 58, 109, 70}},    {0x16010022, {"鼠标位置时钟", 424, 448, 48, 32}},
    {0x16010021, {"标签6", 14, 17, 87, 24}},      {0x1601001F, {"按钮5", 106, 94, 54, 21}},
    {0x16010014, {"按钮2", 5, 92, 91, 23}},       {0x16010013, {"按钮1", 5, 69, 91, 23}},
    {0x16010012, {"组合框2", 87, 23, 72, 160}},   {0x16010010, {"组合框1", 7, 24, 74, 160}},
    {0x1601000C, {"分组框4", 114, 8, 166, 120}},  {0x1601000B, {"分组框3", 3, 8, 109, 48}},
    {0x16010002, {"分组框1", 0, -1, 288, 137}},
};
const std::map<std::uint32_t, Place> kAt144 = {
    {0x1601004B, {"标签4", 15, 25, 121, 31}},     {0x16010045, {"时钟1", 189, 90, 36, 36}},
    {0x16010044, {"标签3", 36, 348, 312, 108}},   {0x16010025, {"标签7", 16, 58, 139, 42}},
    {0x16010024, {"分组框6", 4, 87, 163, 105}},   {0x16010022, {"鼠标位置时钟", 636, 672, 72, 48}},
    {0x16010021, {"标签6", 21, 25, 130, 36}},     {0x1601001F, {"按钮5", 159, 141, 81, 31}},
    {0x16010014, {"按钮2", 7, 138, 136, 34}},     {0x16010013, {"按钮1", 7, 103, 136, 34}},
    {0x16010012, {"组合框2", 130, 34, 108, 240}}, {0x16010010, {"组合框1", 10, 36, 111, 240}},
    {0x1601000C, {"分组框4", 171, 12, 249, 180}}, {0x1601000B, {"分组框3", 4, 12, 163, 72}},
    {0x16010002, {"分组框1", 0, -1, 432, 205}},
};
constexpr SIZE kOuterAt96{295, 168};
constexpr SIZE kOuterAt144{442, 252};
// The own fonts' character heights at 96: 标签4 and 标签7 13, 标签6 16, the group boxes 14.
const std::map<std::uint32_t, int> kOwnFontHeights = {{0x1601004B, 13}, {0x16010025, 13}, {0x16010021, 16},
                                                      {0x16010024, 14}, {0x1601000C, 14}, {0x1601000B, 14}};

// The rule: value * dpi / 96 to the nearest pixel, halves towards zero.
int Scale(int value, UINT dpi) {
  const int product = value * static_cast<int>(dpi);
  const int magnitude = (std::abs(product) + 47) / 96;
  return product < 0 ? -magnitude : magnitude;
}

Place Expected(std::uint32_t control, UINT dpi) {
  if (dpi == 144) return kAt144.at(control);
  const Place& base = kAt96.at(control);
  return {base.name, Scale(base.left, dpi), Scale(base.top, dpi), Scale(base.width, dpi), Scale(base.height, dpi)};
}

bool IsCombo(std::uint32_t control) { return control == 0x16010012 || control == 0x16010010; }

class DpiTest : public appearance::ShownWindowTest {
 protected:
  void TearDown() override {
    if (MainHandle() != nullptr && ::IsWindow(MainHandle())) ChangeScaling(96);
    appearance::ShownWindowTest::TearDown();
  }

  // What Windows sends when the window moves to a display of that scaling: the new scaling and the
  // rectangle it suggests, the outer size scaled, where the window stands.
  RECT ChangeScaling(UINT dpi) {
    RECT now;
    ::GetWindowRect(MainHandle(), &now);
    const SIZE size = dpi == 144 ? kOuterAt144 : SIZE{Scale(kOuterAt96.cx, dpi), Scale(kOuterAt96.cy, dpi)};
    RECT suggested{now.left, now.top, now.left + size.cx, now.top + size.cy};
    ::SendMessageW(MainHandle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return suggested;
  }

  RECT InParent(HWND window) const {
    RECT place;
    ::GetWindowRect(window, &place);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    return place;
  }

  HFONT FontOf(std::uint32_t control) const {
    if (Main().FindControl(control)->description().kind == qv::ControlKind::Label) return LabelOf(control).font();
    return reinterpret_cast<HFONT>(::SendMessageW(Handle(control), WM_GETFONT, 0, 0));
  }

  static LONG HeightOf(HFONT font) {
    LOGFONTW made{};
    ::GetObjectW(font, sizeof(made), &made);
    return made.lfHeight;
  }

  static SIZE Extent(HFONT font, const std::wstring& text) { return qvtest::TextExtent(font, text); }

  static std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
  }

  static std::wstring ItemOf(HWND combo, int index) {
    wchar_t text[256] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
};

TEST(ScalingRule, NearestPixelWithHalvesTowardsZero) {
  struct Case {
    int value;
    UINT dpi;
    int scaled;
  };
  const Case cases[] = {
      {295, 96, 295}, {295, 120, 369}, {295, 144, 442}, {295, 192, 590}, {168, 144, 252}, {160, 144, 240},
      {13, 120, 16},  {13, 144, 19},   {13, 192, 26},   {1, 120, 1},     {1, 144, 1},     {1, 192, 2},
      {-1, 144, -1},  {-1, 192, -2},   {0, 144, 0},     {81, 144, 121},  {3, 120, 4},     {137, 120, 171},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::ScaledToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
  }
}

TEST_F(DpiTest, AtEachScalingTheWindowAndEveryControlStandWhereTheScaledDescriptionPutsThem) {
  for (const UINT dpi : {120u, 144u, 192u, 96u}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    const RECT suggested = ChangeScaling(dpi);
    EXPECT_EQ(Main().dpi(), dpi);
    RECT outer;
    ::GetWindowRect(MainHandle(), &outer);
    EXPECT_TRUE(::EqualRect(&outer, &suggested)) << outer.left << "," << outer.top << " " << outer.right - outer.left
                                                 << "x" << outer.bottom - outer.top;
    for (const auto& [number, base] : kAt96) {
      SCOPED_TRACE(base.name);
      const Place want = Expected(number, dpi);
      const RECT place = InParent(Handle(number));
      EXPECT_EQ(place.left, want.left);
      EXPECT_EQ(place.top, want.top);
      EXPECT_EQ(place.right - place.left, want.width);
      // Closed, a combo box is as tall as its font makes it; dropped, Wine fits the list to its four
      // items, well within the row's height at every scaling.
      if (!IsCombo(number)) {
        EXPECT_EQ(place.bottom - place.top, want.height);
      }
    }
  }
}

TEST_F(DpiTest, OwnFontsAreScaledAndTheStockFontFollowsTheScaling) {
  LOGFONTW stock{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
  const HDC screen = ::GetDC(nullptr);
  const int systemDpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  for (const UINT dpi : {120u, 144u, 192u, 96u}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    ChangeScaling(dpi);
    for (const auto& [control, height] : kOwnFontHeights) {
      EXPECT_EQ(HeightOf(FontOf(control)), -Scale(height, dpi)) << std::hex << control;
    }
    for (const std::uint32_t control : {0x1601001Fu, 0x16010014u, 0x16010013u, 0x16010012u, 0x16010010u}) {
      EXPECT_EQ(HeightOf(FontOf(control)), ::MulDiv(stock.lfHeight, static_cast<int>(dpi), systemDpi))
          << std::hex << control;
    }
  }
  EXPECT_EQ(FontOf(0x1601001F), ::GetStockObject(DEFAULT_GUI_FONT)) << "back at the system's scaling: its own font";
}

TEST_F(DpiTest, EveryCaptionAndItemFitsItsControlInTheControlsOwnFont) {
  for (const UINT dpi : {96u, 120u, 144u, 192u}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    ChangeScaling(dpi);
    const int frame = ::GetSystemMetrics(SM_CXEDGE);
    // Buttons: one line inside the frame.
    for (const std::uint32_t button : {0x1601001Fu, 0x16010014u, 0x16010013u}) {
      RECT area;
      ::GetClientRect(Handle(button), &area);
      const SIZE text = Extent(FontOf(button), TextOf(Handle(button)));
      EXPECT_LE(text.cx, area.right - 2 * frame - 2) << std::hex << button;
      EXPECT_LE(text.cy, area.bottom - 2 * frame) << std::hex << button;
    }
    // Group boxes: the caption along the top edge, between the corners.
    for (const std::uint32_t box : {0x16010024u, 0x1601000Cu, 0x1601000Bu}) {
      RECT area;
      ::GetClientRect(Handle(box), &area);
      EXPECT_LE(Extent(FontOf(box), TextOf(Handle(box))).cx, area.right - 2 * frame) << std::hex << box;
    }
    // Labels: the caption broken as the label breaks it, within its height.
    for (const std::uint32_t label : {0x1601004Bu, 0x16010025u, 0x16010044u}) {
      RECT area;
      ::GetClientRect(Handle(label), &area);
      const std::wstring text(LabelOf(label).caption());
      RECT needed = area;
      const HDC screen = ::GetDC(nullptr);
      const HGDIOBJ before = ::SelectObject(screen, FontOf(label));
      const UINT format = LabelOf(label).description().wordWrap ? DT_WORDBREAK : DT_SINGLELINE;
      ::DrawTextW(screen, text.c_str(), -1, &needed, format | DT_CALCRECT);
      ::SelectObject(screen, before);
      ::ReleaseDC(nullptr, screen);
      EXPECT_LE(needed.right, area.right) << std::hex << label;
      EXPECT_LE(needed.bottom, area.bottom) << std::hex << label;
    }
    // Combo boxes: every item in the dropped list, the selected one in the field.
    for (const std::uint32_t combo : {0x16010012u, 0x16010010u}) {
      COMBOBOXINFO parts{};
      parts.cbSize = sizeof(parts);
      ASSERT_TRUE(::GetComboBoxInfo(Handle(combo), &parts));
      RECT list;
      ::GetClientRect(parts.hwndList, &list);
      const int count = static_cast<int>(::SendMessageW(Handle(combo), CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        EXPECT_LE(Extent(FontOf(combo), ItemOf(Handle(combo), i)).cx, list.right) << std::hex << combo << " item " << i;
      }
      const int selected = static_cast<int>(::SendMessageW(Handle(combo), CB_GETCURSEL, 0, 0));
      EXPECT_LE(Extent(FontOf(combo), ItemOf(Handle(combo), selected)).cx, parts.rcItem.right - parts.rcItem.left)
          << std::hex << combo;
    }
  }
}

TEST_F(DpiTest, TheRaisedCopyMovesWithTheScaling) {
  for (const auto& [dpi, offset] : std::map<UINT, int>{{144u, 1}, {192u, 2}, {96u, 1}}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    ChangeScaling(dpi);
    const Picture painted = LabelPicture(0x16010021);
    const qvtest::Bounds text = qvtest::BoundsOf(painted, RGB(0, 0, 0));
    const qvtest::Bounds copy = qvtest::BoundsOf(painted, RGB(255, 255, 255));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(copy.left - text.left, offset);
    EXPECT_EQ(copy.top - text.top, offset);
  }
}

// Each change makes every font anew: the ones it replaced must go, or a window dragged between two
// monitors would lose fonts at every crossing.
TEST_F(DpiTest, ScaleChangesReleaseTheFontsTheyReplace) {
  std::set<HGDIOBJ> seen;
  const auto heldNow = [&] {
    std::set<HGDIOBJ> held;
    for (qv::Control* control : Main().controls()) {
      if (control->description().kind != qv::ControlKind::Timer) held.insert(FontOf(control->description().number));
    }
    return held;
  };
  const HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  for (int round = 0; round < 8; ++round) {
    for (const UINT dpi : {144u, 192u, 120u, 96u}) {
      ChangeScaling(dpi);
      const std::set<HGDIOBJ> held = heldNow();
      seen.insert(held.begin(), held.end());
      for (const HGDIOBJ font : held) ASSERT_EQ(::GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
      // Every font made before that no control holds now is gone; the stock font is never freed.
      for (const HGDIOBJ font : seen) {
        if (held.count(font) == 0 && font != stock) {
          ASSERT_EQ(::GetObjectType(font), 0u) << "a replaced font lives on, round " << round << " at " << dpi;
        }
      }
    }
  }
  EXPECT_GT(seen.size(), 20u) << "each change made fonts anew";
}

TEST_F(DpiTest, FocusSelectionsAndClickingStayAcrossAScaleChange) {
  Select(0x16010012, 2);
  Select(0x16010010, 3);
  StartClicking();
  ASSERT_EQ(ClickInterval(), 500);
  ::ShowWindow(MainHandle(), SW_SHOW);
  ::SetForegroundWindow(MainHandle());
  ::SetFocus(Handle(0x16010013));
  const HWND focused = ::GetFocus();
  for (const UINT dpi : {144u, 96u}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    ChangeScaling(dpi);
    EXPECT_EQ(SelectionOf(0x16010012), 2);
    EXPECT_EQ(SelectionOf(0x16010010), 3);
    EXPECT_EQ(ClickInterval(), 500);
    EXPECT_TRUE(Timer(0x16010045).armed());
    EXPECT_EQ(::GetFocus(), focused);
  }
  StopClicking();
}

}  // namespace
