// The hot-key service with fresh service objects and real windows of the test's own: numbering,
// refusals, the modifier codes, forwarding to the receiver and the replacing and restoring of the
// host window's procedure.
#include <gtest/gtest.h>

#include <vector>

#include "hotkeys/hotkey_service.h"
#include "published_values.h"
#include "test_support.h"

namespace {

using qvtest::Received;
using qvtest::ReceivedBy;
using qvtest::ReceivedLog;
using qvtest::RecordingWindow;

// RegisterHotKey's modifier flags, as Windows publishes them.
constexpr UINT kModNone = 0x0000;
constexpr UINT kModAlt = 0x0001;
constexpr UINT kModControl = 0x0002;
constexpr UINT kModShift = 0x0004;
constexpr UINT kModWin = 0x0008;
constexpr UINT kModNoRepeat = 0x4000;
static_assert(kModAlt == MOD_ALT && kModControl == MOD_CONTROL && kModShift == MOD_SHIFT && kModWin == MOD_WIN &&
              kModNoRepeat == MOD_NOREPEAT);
// The service's own modifier codes, which Register takes and translates into those flags.
constexpr std::int32_t kNoModifier = 0;
constexpr std::int32_t kCodeCtrl = 1;
constexpr std::int32_t kCodeShift = 2;
constexpr std::int32_t kCodeAlt = 4;

// Keys that no desktop program of the test machine holds.
constexpr UINT kKeyA = VK_F13;
constexpr UINT kKeyB = VK_F14;
constexpr UINT kKeyC = VK_F15;

// The ids a fresh service issues, in the order of its registrations.
constexpr int kFirstId = published::NthHotkeyId(1);
constexpr int kSecondId = published::NthHotkeyId(2);
constexpr int kThirdId = published::NthHotkeyId(3);

WPARAM Id(long long id) { return static_cast<WPARAM>(static_cast<INT_PTR>(id)); }

WNDPROC ProcedureOf(HWND window) { return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC)); }

class HotkeyServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReceivedLog().clear();
    ASSERT_NE(host_.hwnd(), nullptr);
    ASSERT_NE(receiverA_.hwnd(), nullptr);
    ASSERT_NE(receiverB_.hwnd(), nullptr);
    ASSERT_NE(other_.hwnd(), nullptr);
    original_ = ProcedureOf(host_.hwnd());
    ASSERT_EQ(original_, RecordingWindow::ClassProcedure());
  }

  void TearDown() override {
    // The host goes while the service that may have replaced its procedure still exists.
    for (int n = 1; n <= 10; ++n) ::UnregisterHotKey(host_.hwnd(), published::NthHotkeyId(n));
    for (int id = 1; id <= 20; ++id) ::UnregisterHotKey(other_.hwnd(), id);
    for (int n = 1; n <= 10; ++n) ::UnregisterHotKey(other_.hwnd(), published::NthHotkeyId(n));
    host_.Destroy();
    ReceivedLog().clear();
  }

  // Sends WM_HOTKEY to the host as the system would post it, and returns what reached whom.
  void Hotkey(WPARAM id) {
    ReceivedLog().clear();
    ::SendMessageA(host_.hwnd(), WM_HOTKEY, id, MAKELPARAM(0, kKeyA));
  }

  std::vector<Received> NotificationsTo(HWND window) const { return ReceivedBy(window, published::kLabelNotify); }
  std::vector<Received> AllNotifications() const {
    std::vector<Received> found;
    for (const Received& entry : ReceivedLog()) {
      if (entry.message == published::kLabelNotify) found.push_back(entry);
    }
    return found;
  }
  // The host's own procedure received this WM_HOTKEY.
  bool HostSaw(WPARAM id) const {
    for (const Received& entry : ReceivedBy(host_.hwnd(), WM_HOTKEY)) {
      if (entry.wParam == id) return true;
    }
    return false;
  }

  bool Subclassed() const { return ProcedureOf(host_.hwnd()) != original_; }

  qv::HotkeyService service_;
  RecordingWindow host_;
  RecordingWindow receiverA_;
  RecordingWindow receiverB_;
  RecordingWindow other_;
  WNDPROC original_ = nullptr;
};

TEST_F(HotkeyServiceTest, NumbersCountUpFromTheFirstIdAndTheSystemHoldsTheKeys) {
  EXPECT_EQ(service_.lastIssuedId(), 0);
  EXPECT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kFirstId);
  EXPECT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kCodeCtrl, kKeyB), kSecondId);
  EXPECT_EQ(service_.issuedCount(), 2u);
  EXPECT_EQ(service_.lastIssuedId(), kSecondId);
  EXPECT_EQ(service_.registrationCount(), 2);

  // The keys went to the system with their translated modifiers: only those exact combinations are taken.
  EXPECT_FALSE(::RegisterHotKey(other_.hwnd(), 1, kModNone, kKeyA));
  EXPECT_FALSE(::RegisterHotKey(other_.hwnd(), 2, kModControl, kKeyB));
  EXPECT_TRUE(::RegisterHotKey(other_.hwnd(), 3, kModShift, kKeyA));
  EXPECT_TRUE(::RegisterHotKey(other_.hwnd(), 4, kModNone, kKeyB));
}

TEST_F(HotkeyServiceTest, ARefusedRegistrationAnswersZeroAndUsesUpItsNumber) {
  ASSERT_TRUE(::RegisterHotKey(other_.hwnd(), 7, kModAlt, kKeyC));
  EXPECT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kCodeAlt, kKeyC), 0);
  EXPECT_EQ(service_.issuedCount(), 1u);
  EXPECT_EQ(service_.lastIssuedId(), kFirstId);
  EXPECT_EQ(service_.registrationCount(), 1);
  EXPECT_EQ(service_.receiverWindow(), receiverA_.hwnd());
  EXPECT_TRUE(Subclassed());

  EXPECT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyC), kSecondId);

  // The refused number is in range all the same: a WM_HOTKEY carrying it is forwarded.
  Hotkey(kFirstId);
  ASSERT_EQ(NotificationsTo(receiverA_.hwnd()).size(), 1u);
  EXPECT_EQ(NotificationsTo(receiverA_.hwnd())[0].wParam, Id(kFirstId));
}

TEST(HotkeyModifiers, TranslateTheServiceCodesIntoSystemFlags) {
  struct Case {
    const char* what;
    std::int32_t code;
    UINT flags;
  };
  const Case cases[] = {
      {"none", kNoModifier, kModNone},
      {"Ctrl", kCodeCtrl, kModControl},
      {"Shift", kCodeShift, kModShift},
      {"Ctrl+Shift", kCodeCtrl | kCodeShift, kModControl | kModShift},
      {"Alt", kCodeAlt, kModAlt},
      {"Ctrl+Alt", kCodeCtrl | kCodeAlt, kModControl | kModAlt},
      {"Shift+Alt", kCodeShift | kCodeAlt, kModShift | kModAlt},
      // Any other code passes unchanged, as system flags; for all three the bits happen to agree.
      {"Ctrl+Shift+Alt", kCodeCtrl | kCodeShift | kCodeAlt, kModControl | kModShift | kModAlt},
      {"8, passed on as Win", 8, kModWin},
      {"0x4000, passed on as no-repeat", 0x4000, kModNoRepeat},
      {"9, passed on as Win+Alt", 9, kModWin | kModAlt},
      {"0x4001, passed on as no-repeat+Alt", 0x4001, kModNoRepeat | kModAlt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::HotkeyService::TranslateModifiers(c.code), c.flags) << c.what << " (code " << c.code << ")";
  }
}

TEST_F(HotkeyServiceTest, PressesOfEveryNumberReachTheLatestReceiverOnly) {
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kFirstId);
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverB_.hwnd(), kNoModifier, kKeyB), kSecondId);
  EXPECT_EQ(service_.receiverWindow(), receiverB_.hwnd());

  for (const WPARAM id : {Id(kFirstId), Id(kSecondId)}) {
    SCOPED_TRACE(testing::Message() << "id " << id);
    Hotkey(id);
    EXPECT_TRUE(NotificationsTo(receiverA_.hwnd()).empty());
    const std::vector<Received> toB = NotificationsTo(receiverB_.hwnd());
    ASSERT_EQ(toB.size(), 1u);
    EXPECT_EQ(toB[0].wParam, id);
    EXPECT_EQ(toB[0].lParam, 0);
    // The receiver has been told before the host's own procedure sees the message.
    std::vector<UINT> order;
    for (const Received& entry : ReceivedLog()) {
      if ((entry.message == published::kLabelNotify && entry.window == receiverB_.hwnd()) ||
          (entry.message == WM_HOTKEY && entry.window == host_.hwnd())) {
        order.push_back(entry.message);
      }
    }
    EXPECT_EQ(order, (std::vector<UINT>{published::kLabelNotify, WM_HOTKEY}));
  }

  // Posted by anyone and fetched by a message loop: forwarded the same way.
  ReceivedLog().clear();
  ::PostMessageA(host_.hwnd(), WM_HOTKEY, kSecondId, 0);
  qvtest::PumpUntil(500, [&] { return !NotificationsTo(receiverB_.hwnd()).empty(); });
  ASSERT_EQ(NotificationsTo(receiverB_.hwnd()).size(), 1u);
  EXPECT_EQ(NotificationsTo(receiverB_.hwnd())[0].wParam, Id(kSecondId));
}

TEST_F(HotkeyServiceTest, NumbersOutsideTheIssuedRangeGoOnlyToTheHostsOwnProcedure) {
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kFirstId);
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyB), kSecondId);
  for (const int id : {published::kHotkeyIdBase, kThirdId, -1, -2, 0, 1}) {
    SCOPED_TRACE(testing::Message() << "id " << id);
    Hotkey(Id(id));
    EXPECT_TRUE(AllNotifications().empty());
    EXPECT_TRUE(HostSaw(Id(id)));
  }
  // Other messages pass untouched too.
  ReceivedLog().clear();
  ::SendMessageA(host_.hwnd(), published::kLabelNotify, kFirstId, 0);
  EXPECT_EQ(ReceivedBy(host_.hwnd(), published::kLabelNotify).size(), 1u);
  EXPECT_TRUE(NotificationsTo(receiverA_.hwnd()).empty());
}

TEST_F(HotkeyServiceTest, TheHostIsSubclassedOnceAndRestoredWhenTheCountReturnsToZero) {
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kFirstId);
  EXPECT_TRUE(Subclassed());
  EXPECT_EQ(service_.savedWindowProc(), original_);
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyB), kSecondId);
  EXPECT_EQ(service_.savedWindowProc(), original_);
  Hotkey(kFirstId);
  EXPECT_EQ(NotificationsTo(receiverA_.hwnd()).size(), 1u);
  EXPECT_EQ(ReceivedBy(host_.hwnd(), WM_HOTKEY).size(), 1u);

  EXPECT_TRUE(service_.Unregister(host_.hwnd(), kSecondId));
  EXPECT_EQ(service_.registrationCount(), 1);
  EXPECT_TRUE(Subclassed());
  Hotkey(kSecondId);  // released, but still in range
  EXPECT_EQ(NotificationsTo(receiverA_.hwnd()).size(), 1u);

  EXPECT_TRUE(service_.Unregister(host_.hwnd(), kFirstId));
  EXPECT_EQ(service_.registrationCount(), 0);
  EXPECT_EQ(ProcedureOf(host_.hwnd()), original_);
  EXPECT_EQ(service_.savedWindowProc(), nullptr);
  Hotkey(kFirstId);
  EXPECT_TRUE(AllNotifications().empty());
  EXPECT_TRUE(HostSaw(kFirstId));
  // Released for good: another window may take the key now.
  EXPECT_TRUE(::RegisterHotKey(other_.hwnd(), 5, kModNone, kKeyA));
  ::UnregisterHotKey(other_.hwnd(), 5);

  // The numbering goes on, and the host is subclassed again.
  EXPECT_EQ(service_.Register(host_.hwnd(), receiverB_.hwnd(), kNoModifier, kKeyA), kThirdId);
  EXPECT_TRUE(Subclassed());
  EXPECT_EQ(service_.savedWindowProc(), original_);
  Hotkey(kThirdId);
  EXPECT_EQ(NotificationsTo(receiverB_.hwnd()).size(), 1u);
  EXPECT_TRUE(HostSaw(kThirdId));
}

TEST_F(HotkeyServiceTest, UnregisterBeforeAnyRegisterRestoresNothing) {
  EXPECT_FALSE(service_.Unregister(host_.hwnd(), kFirstId));
  EXPECT_EQ(service_.registrationCount(), -1);
  EXPECT_EQ(ProcedureOf(host_.hwnd()), original_);
  EXPECT_EQ(service_.savedWindowProc(), nullptr);

  EXPECT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kFirstId);
  EXPECT_EQ(service_.registrationCount(), 0);
  EXPECT_TRUE(Subclassed());

  EXPECT_TRUE(service_.Unregister(host_.hwnd(), kFirstId));
  EXPECT_EQ(service_.registrationCount(), -1);
  EXPECT_TRUE(Subclassed());
  EXPECT_EQ(service_.savedWindowProc(), original_);
}

TEST_F(HotkeyServiceTest, ARefusedUnregisterStillCountsAndMayRestore) {
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kFirstId);
  // Never registered: the system refuses, the count drops all the same.
  EXPECT_FALSE(service_.Unregister(host_.hwnd(), published::NthHotkeyId(5)));
  EXPECT_EQ(service_.registrationCount(), 0);
  EXPECT_EQ(ProcedureOf(host_.hwnd()), original_);
  // The hot key itself is still held by the host.
  EXPECT_FALSE(::RegisterHotKey(other_.hwnd(), 6, kModNone, kKeyA));
}

TEST_F(HotkeyServiceTest, AHostThatCannotBeSubclassedIsTriedAgainAtTheNextRegister) {
  // Another process's window: its procedure cannot be replaced from here.
  const HWND foreign = ::GetDesktopWindow();
  const LONG_PTR foreignProcedure = ::GetWindowLongPtrW(foreign, GWLP_WNDPROC);
  EXPECT_EQ(service_.Register(foreign, receiverA_.hwnd(), kNoModifier, kKeyA), 0);
  EXPECT_EQ(service_.savedWindowProc(), nullptr);
  EXPECT_EQ(::GetWindowLongPtrW(foreign, GWLP_WNDPROC), foreignProcedure);
  EXPECT_EQ(service_.registrationCount(), 1);

  EXPECT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kSecondId);
  EXPECT_TRUE(Subclassed());
  EXPECT_EQ(service_.savedWindowProc(), original_);
  Hotkey(kSecondId);
  EXPECT_EQ(NotificationsTo(receiverA_.hwnd()).size(), 1u);
}

TEST_F(HotkeyServiceTest, ASecondHostIsNotSubclassedAndKeepsItsPressesToItself) {
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyA), kFirstId);
  const WNDPROC otherProcedure = ProcedureOf(other_.hwnd());
  EXPECT_EQ(service_.Register(other_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyB), kSecondId);
  EXPECT_EQ(ProcedureOf(other_.hwnd()), otherProcedure);
  EXPECT_EQ(service_.savedWindowProc(), original_);
  // The system holds the key for the second host.
  EXPECT_FALSE(::RegisterHotKey(host_.hwnd(), 9, kModNone, kKeyB));

  ReceivedLog().clear();
  ::SendMessageA(other_.hwnd(), WM_HOTKEY, kSecondId, 0);
  EXPECT_TRUE(AllNotifications().empty());
  EXPECT_EQ(ReceivedBy(other_.hwnd(), WM_HOTKEY).size(), 1u);
}

TEST_F(HotkeyServiceTest, AReceiverThatIsGoneDoesNotStopTheMessage) {
  RecordingWindow gone;
  const HWND receiver = gone.hwnd();
  ASSERT_EQ(service_.Register(host_.hwnd(), receiver, kNoModifier, kKeyA), kFirstId);
  gone.Destroy();
  Hotkey(kFirstId);
  EXPECT_TRUE(AllNotifications().empty());
  EXPECT_TRUE(HostSaw(kFirstId));
}

// A real key press through the system's input queue, as when the user presses the key.
TEST_F(HotkeyServiceTest, ARealKeyPressReachesTheReceiver) {
  ASSERT_EQ(service_.Register(host_.hwnd(), receiverA_.hwnd(), kNoModifier, kKeyC), kFirstId);
  ReceivedLog().clear();
  ::keybd_event(static_cast<BYTE>(kKeyC), 0, 0, 0);
  ::keybd_event(static_cast<BYTE>(kKeyC), 0, KEYEVENTF_KEYUP, 0);
  qvtest::PumpUntil(1000, [&] { return !NotificationsTo(receiverA_.hwnd()).empty(); });
  const std::vector<Received> notified = NotificationsTo(receiverA_.hwnd());
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0].wParam, Id(kFirstId));
  EXPECT_EQ(notified[0].lParam, 0);
  EXPECT_TRUE(HostSaw(kFirstId));
}

}  // namespace
