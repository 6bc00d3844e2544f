/*
 * Looks up the font and colour rows by control number and reads back what the built window paints.
 * SetUp shows and repaints the window before a test body runs. LabelPicture then captures a
 * label's real output, while ReferenceText draws the same caption with a font made from its row,
 * so that a test can compare the two.
 */
#include "appearance_values.h"

#include <cstdlib>

namespace appearance {

const Font& FontOf(std::uint32_t control) {
  for (const Font& row : kFonts) {
    if (row.control == control) return row;
  }
  // The result is a reference, so there is no way to report a missing row.
  std::abort();
}

const Colours& ColoursOf(std::uint32_t control) {
  for (const Colours& row : kColours) {
    if (row.control == control) return row;
  }
  std::abort();
}

HFONT MakeFontOf(const Font& row) {
  if (row.face == nullptr) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  return qvtest::MakeFont(row.face, row.height);
}

void ShownWindowTest::SetUp() {
  qvtest::RecordedBuildTest::SetUp();
  // A fatal failure in the base SetUp merely returns from it; going on would use a window that may
  // not exist.
  if (HasFatalFailure()) return;
  ReadoutTick();
  ::ShowWindow(MainHandle(), SW_SHOWNOACTIVATE);
  qvtest::RepaintNow(MainHandle());
}

qvtest::Picture ShownWindowTest::LabelPicture(std::uint32_t label) const {
  const HWND window = Handle(label);
  if (::IsWindowVisible(window)) {
    qvtest::RepaintNow(window);
    return qvtest::Capture(window);
  }
  // SetWindowPos takes a child's position in its parent's coordinates, so the place to restore is
  // converted to them.
  RECT place;
  ::GetWindowRect(window, &place);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  constexpr UINT kQuiet = SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER;
  ::SetWindowPos(window, nullptr, 24, 10, 0, 0, kQuiet | SWP_SHOWWINDOW);
  qvtest::RepaintNow(window);
  qvtest::Picture picture = qvtest::Capture(window);
  ::SetWindowPos(window, nullptr, place.left, place.top, 0, 0, kQuiet | SWP_HIDEWINDOW);
  // Repaints the controls that the label covered for the moment.
  qvtest::RepaintNow(MainHandle());
  return picture;
}

qvtest::Picture ShownWindowTest::ReferenceText(std::uint32_t label) const {
  const Font& row = FontOf(label);
  const HFONT font = MakeFontOf(row);
  qvtest::Picture picture = qvtest::DrawnText(font, qvtest::WindowText(Handle(label)), kBlack, kWhite);
  // The stock font is shared and stays; a font made here is released.
  if (row.face != nullptr) ::DeleteObject(font);
  return picture;
}

}  // namespace appearance
