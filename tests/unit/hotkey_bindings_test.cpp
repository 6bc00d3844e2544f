// LabelNotify at the labels of the real MainWindow, and the F7/F8 bindings of 标签3.
#include <gtest/gtest.h>

#include "app/event_table.h"
#include "app/handlers.h"
#include "clicker/clicker.h"
#include "published_values.h"
#include "test_support.h"
#include "ui/main_window.h"

namespace {

using published::kF7HotkeyId;
using published::kF8HotkeyId;
using published::ctl::标签3;
using published::ctl::标签4;
using published::ctl::组合框2;

class HotkeyBindingsTest : public qvtest::MainWindowTest {
 protected:
  LRESULT Notify(qv::ControlNumber label, WPARAM id, LPARAM value = 0) const {
    return ::SendMessageA(Handle(label), published::kLabelNotify, id, value);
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
  EXPECT_EQ(Notify(标签3, kF7HotkeyId), 0);
  EXPECT_EQ(ClickInterval(), 0);

  qv::handlers::OnWindowReady(Program(), {});
  ASSERT_EQ(Program().hotkeys().f7, kF7HotkeyId) << "F7 is held by another program on this desktop";
  ASSERT_EQ(Program().hotkeys().f8, kF8HotkeyId);
  const HWND main = MainHandle();
  qv::HotkeyService& service = Program().hotkeyService();
  EXPECT_EQ(service.receiverWindow(), Handle(标签3));
  EXPECT_NE(service.savedWindowProc(), nullptr);

  Select(组合框2, 0);
  EXPECT_EQ(Notify(标签3, kF7HotkeyId, 7), 0);
  EXPECT_EQ(ClickInterval(), 1);
  // Another label raises its own notify event, which has no handler.
  EXPECT_EQ(Notify(标签4, kF8HotkeyId), 0);
  EXPECT_EQ(ClickInterval(), 1);
  EXPECT_EQ(Notify(标签3, kF8HotkeyId), 0);
  EXPECT_EQ(ClickInterval(), 0);
  EXPECT_EQ(Notify(标签4, kF7HotkeyId), 0);
  EXPECT_EQ(ClickInterval(), 0);
  EXPECT_EQ(Notify(标签3, 0), 0);
  EXPECT_EQ(ClickInterval(), 0);

  // The hot-key road: WM_HOTKEY at MainWindow, forwarded to 标签3.
  Select(组合框2, 1);
  ::PostMessageA(main, WM_HOTKEY, kF7HotkeyId, MAKELPARAM(0, VK_F7));
  qvtest::PumpUntil(500, [&] { return ClickInterval() != 0; });
  EXPECT_EQ(ClickInterval(), 50);
  ::PostMessageA(main, WM_HOTKEY, kF8HotkeyId, MAKELPARAM(0, VK_F8));
  qvtest::PumpUntil(500, [&] { return ClickInterval() == 0; });
  EXPECT_EQ(ClickInterval(), 0);

  // While events are held back the label answers 0 and nothing starts.
  Program().events().Hold();
  EXPECT_EQ(Notify(标签3, kF7HotkeyId), 0);
  Program().events().Release();
  EXPECT_EQ(ClickInterval(), 0);

  // Give the keys and the window procedure back so that later tests find the process as it was.
  EXPECT_TRUE(service.Unregister(main, kF8HotkeyId));
  EXPECT_TRUE(service.Unregister(main, kF7HotkeyId));
  EXPECT_EQ(service.savedWindowProc(), nullptr);
}

TEST_F(HotkeyBindingsTest, LabelNotifyToALabelWithoutHandlerAnswersZeroAndStartsNothing) {
  for (const qv::ControlNumber label : {published::ctl::标签4, published::ctl::标签6, published::ctl::标签7}) {
    EXPECT_EQ(Notify(label, 5, 7), 0);
    EXPECT_EQ(Notify(label, kF7HotkeyId, 0), 0);
    EXPECT_EQ(ClickInterval(), 0);
  }
}

}  // namespace
