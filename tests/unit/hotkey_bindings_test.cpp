// LabelNotify at the labels of the real MainWindow, and the F7/F8 bindings of 标签3.
#include <gtest/gtest.h>

#include "app/handlers.h"
#include "clicker/clicker.h"
#include "app/event_table.h"
#include "test_support.h"
#include "ui/main_window.h"

namespace {

using qv::ctl::标签3;
using qv::ctl::标签4;
using qv::ctl::组合框2;

class HotkeyBindingsTest : public qvtest::MainWindowTest {
 protected:
  LRESULT Notify(qv::ControlNumber label, WPARAM id, LPARAM value = 0) const {
    return ::SendMessageA(Handle(label), qv::kLabelNotify, id, value);
  }
};

// The whole road in one test: before and after registering, in a fresh program.
TEST_F(HotkeyBindingsTest, TheHiddenLabelStartsWithTheF7IdAndStopsWithTheF8Id) {
  ASSERT_EQ(Program().hotkeys().f7, 0) << "a fresh program holds no hot key";
  ASSERT_EQ(Program().hotkeys().f8, 0);

  // Nothing registered yet: id 0 matches both, so it starts and then stops.
  Select(组合框2, 2);
  StartClicking();
  ASSERT_EQ(ClickInterval(), 500);
  EXPECT_EQ(Notify(标签3, 0, 12345), 0);
  EXPECT_EQ(ClickInterval(), 0);
  // Ids that nobody holds do nothing.
  EXPECT_EQ(Notify(标签3, 33001), 0);
  EXPECT_EQ(ClickInterval(), 0);

  qv::handlers::OnWindowReady(Program(), {});
  ASSERT_EQ(Program().hotkeys().f7, 33001) << "F7 is held by another program on this desktop";
  ASSERT_EQ(Program().hotkeys().f8, 33002);
  const HWND main = MainHandle();
  qv::HotkeyService& service = Program().hotkeyService();
  EXPECT_EQ(service.receiverWindow(), Handle(标签3));
  EXPECT_NE(service.savedWindowProc(), nullptr);

  Select(组合框2, 0);
  EXPECT_EQ(Notify(标签3, 33001, 7), 0);
  EXPECT_EQ(ClickInterval(), 1);
  // Another label raises its own notify event, which has no handler.
  EXPECT_EQ(Notify(标签4, 33002), 0);
  EXPECT_EQ(ClickInterval(), 1);
  EXPECT_EQ(Notify(标签3, 33002), 0);
  EXPECT_EQ(ClickInterval(), 0);
  EXPECT_EQ(Notify(标签4, 33001), 0);
  EXPECT_EQ(ClickInterval(), 0);
  EXPECT_EQ(Notify(标签3, 0), 0);
  EXPECT_EQ(ClickInterval(), 0);

  // The hot-key road: WM_HOTKEY at MainWindow, forwarded to 标签3.
  Select(组合框2, 1);
  ::PostMessageA(main, WM_HOTKEY, 33001, MAKELPARAM(0, VK_F7));
  qvtest::PumpUntil(500, [&] { return ClickInterval() != 0; });
  EXPECT_EQ(ClickInterval(), 50);
  ::PostMessageA(main, WM_HOTKEY, 33002, MAKELPARAM(0, VK_F8));
  qvtest::PumpUntil(500, [&] { return ClickInterval() == 0; });
  EXPECT_EQ(ClickInterval(), 0);

  // While events are held back the label answers 0 and nothing starts.
  Program().events().Hold();
  EXPECT_EQ(Notify(标签3, 33001), 0);
  Program().events().Release();
  EXPECT_EQ(ClickInterval(), 0);

  // Give the keys and the window procedure back so that later tests find the process as it was.
  EXPECT_TRUE(service.Unregister(main, 33002));
  EXPECT_TRUE(service.Unregister(main, 33001));
  EXPECT_EQ(service.savedWindowProc(), nullptr);
}

TEST_F(HotkeyBindingsTest, LabelNotifyToALabelWithoutHandlerAnswersZeroAndStartsNothing) {
  for (const qv::ControlNumber label : {qv::ctl::标签4, qv::ctl::标签6, qv::ctl::标签7}) {
    EXPECT_EQ(Notify(label, 5, 7), 0);
    EXPECT_EQ(Notify(label, 33001, 0), 0);
    EXPECT_EQ(ClickInterval(), 0);
  }
}

}  // namespace
