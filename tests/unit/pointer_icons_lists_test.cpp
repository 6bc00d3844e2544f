// The mouse pointer over the window and its controls, the window's two icons, and the list-item height
// that each combo box asks for.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pixels.h"
#include "published_values.h"
#include "sent_messages.h"
#include "ui/main_window.h"

namespace {

using published::ctl::组合框1;
using published::ctl::组合框2;

class PointerAndIconsTest : public qvtest::MainWindowTest {};

TEST_F(PointerAndIconsTest, TheArrowStandsOverTheWindowAndEveryControl) {
  const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtrA(MainHandle(), GCLP_HCURSOR)), arrow);
  for (const qv::Control* control : Main().controls()) {
    SCOPED_TRACE(control->description().name);
    EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtrA(control->hwnd(), GCLP_HCURSOR)), arrow);
  }
}

// The image of the executable's icon group, which the window's icons are made from.
struct IconImage {
  const BYTE* bits = nullptr;
  DWORD size = 0;
};

#pragma pack(push, 2)
struct GroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

IconImage ProgramIconImage() {
  IconImage image;
  const HRSRC group = ::FindResourceA(nullptr, "DEFAULT_ICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  EXPECT_NE(group, nullptr) << "the test program lacks the program's resources";
  if (group == nullptr) return image;
  const auto* directory = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, group)));
  WORD count = 0;
  std::memcpy(&count, directory + 4, sizeof(count));
  EXPECT_EQ(count, 1);
  GroupEntry entry{};
  std::memcpy(&entry, directory + 6, sizeof(entry));
  EXPECT_EQ(entry.width, 64);
  EXPECT_EQ(entry.height, 64);
  EXPECT_EQ(entry.bitCount, 32);
  const HRSRC icon = ::FindResourceA(nullptr, MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3));  // RT_ICON
  EXPECT_NE(icon, nullptr);
  if (icon == nullptr) return image;
  image.bits = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, icon)));
  image.size = ::SizeofResource(nullptr, icon);
  BITMAPINFOHEADER header{};
  std::memcpy(&header, image.bits, sizeof(header));
  EXPECT_EQ(header.biWidth, 64);
  EXPECT_EQ(header.biBitCount, 32);
  return image;
}

struct IconPixels {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<DWORD> colour;
  std::vector<DWORD> mask;
};

std::vector<DWORD> BitsOf(HBITMAP bitmap, int width, int height) {
  std::vector<DWORD> bits(static_cast<std::size_t>(width * height));
  BITMAPINFO info = qvtest::TopDown32(width, height);
  const HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  return bits;
}

IconPixels PixelsOf(HICON icon) {
  IconPixels pixels;
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return pixels;
  BITMAP colour{};
  if (info.hbmColor != nullptr && ::GetObjectA(info.hbmColor, sizeof(colour), &colour) != 0) {
    pixels.width = colour.bmWidth;
    pixels.height = colour.bmHeight;
    pixels.bitsPerPixel = colour.bmBitsPixel;
    pixels.colour = BitsOf(info.hbmColor, colour.bmWidth, colour.bmHeight);
    pixels.mask = BitsOf(info.hbmMask, colour.bmWidth, colour.bmHeight);
  }
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  return pixels;
}

TEST_F(PointerAndIconsTest, BothWindowIconsShowTheProgramsPictureAtTheirSizes) {
  const IconImage image = ProgramIconImage();
  ASSERT_NE(image.bits, nullptr);
  struct Size {
    const char* what;
    WPARAM which;
    int width;
    int height;
  };
  const Size sizes[] = {
      {"large", ICON_BIG, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)},
      {"small", ICON_SMALL, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.what);
    const auto icon = reinterpret_cast<HICON>(::SendMessageA(MainHandle(), WM_GETICON, size.which, 0));
    ASSERT_NE(icon, nullptr);
    const IconPixels shown = PixelsOf(icon);
    EXPECT_EQ(shown.width, size.width);
    EXPECT_EQ(shown.height, size.height);
    EXPECT_EQ(shown.bitsPerPixel, 32);
    // The picture as the system makes it from the 64 x 64 image at that size.
    const HICON made = ::CreateIconFromResourceEx(const_cast<BYTE*>(image.bits), image.size, TRUE, 0x00030000,
                                                  size.width, size.height, LR_DEFAULTCOLOR);
    ASSERT_NE(made, nullptr);
    const IconPixels expected = PixelsOf(made);
    ::DestroyIcon(made);
    EXPECT_TRUE(shown.colour == expected.colour) << "another picture";
    EXPECT_TRUE(shown.mask == expected.mask) << "another mask";
  }
}

// What each combo box asked for while the window was built; its standard is that of a list-only
// drop-down with the same font that is left as the system makes it.
class ListItemHeightTest : public qvtest::RecordedBuildTest {
 protected:
  LRESULT StandardItemHeight() const {
    qvtest::RecordingWindow host;
    const HWND combo = ::CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL,
                                         0, 0, 74, 160, host.hwnd(), nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    const LRESULT height = ::SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
    ::DestroyWindow(combo);
    return height;
  }
  std::ptrdiff_t FirstIndexOf(HWND window, UINT message) const {
    for (std::size_t i = 0; i < built_.size(); ++i) {
      if (built_[i].window == window && built_[i].message == message) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
};

TEST_F(ListItemHeightTest, EachComboAsksForListItemsOnePixelTallerThanItsFontsStandard) {
  const LRESULT standard = StandardItemHeight();
  ASSERT_GT(standard, 0);
  for (const qv::ControlNumber number : {组合框1, 组合框2}) {
    const HWND combo = Handle(number);
    SCOPED_TRACE(Main().FindControl(number)->description().name);
    std::vector<qvtest::SentMessage> asked;
    for (const qvtest::SentMessage& sent : built_) {
      if (sent.window == combo && sent.message == CB_SETITEMHEIGHT) asked.push_back(sent);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].wParam, 0u) << "not the list items";
    EXPECT_EQ(asked[0].lParam, standard + 1);
    // The height is read with the font in place, and set before the items come.
    const std::ptrdiff_t font = FirstIndexOf(combo, WM_SETFONT);
    const std::ptrdiff_t read = FirstIndexOf(combo, CB_GETITEMHEIGHT);
    const std::ptrdiff_t set = FirstIndexOf(combo, CB_SETITEMHEIGHT);
    const std::ptrdiff_t items = FirstIndexOf(combo, CB_ADDSTRING);
    EXPECT_TRUE(font >= 0 && font < read && read < set && set < items)
        << "font " << font << ", read " << read << ", set " << set << ", first item " << items;

    // Wine ignores CB_SETITEMHEIGHT for the list items of a combo box that is not owner-drawn: it answers
    // CB_ERR and the items keep the standard height, so here only the request can be seen. Where the
    // system takes the request, the items must now be one pixel taller.
    const LRESULT now = ::SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
    if (asked[0].result == CB_ERR) {
      EXPECT_EQ(now, standard);
    } else {
      EXPECT_EQ(now, standard + 1);
    }
  }
}

}  // namespace
