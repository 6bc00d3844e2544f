/*
 * Records a thread's sent messages through two hooks: OnCall appends an entry before the window
 * procedure runs, and OnReturn adds the answer afterwards. Hook procedures receive no context of
 * their own, so both reach the recorder through one static pointer, set by the constructor and
 * cleared by Stop. RecordedBuildTest runs the base fixture's set-up under such a recorder and
 * keeps a copy of its entries.
 */
#include "sent_messages.h"

#include <cstdlib>

namespace qvtest {

namespace {

SentMessageLog*& Active() {
  static SentMessageLog* active = nullptr;
  return active;
}

// The system numbers the seven WM_CTLCOLOR messages consecutively, so a range check covers them.
bool IsColourQuery(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

SentMessageLog::SentMessageLog() {
  if (Active() != nullptr) std::abort();
  Active() = this;
  call_ = ::SetWindowsHookExA(WH_CALLWNDPROC, OnCall, nullptr, ::GetCurrentThreadId());
  ret_ = ::SetWindowsHookExA(WH_CALLWNDPROCRET, OnReturn, nullptr, ::GetCurrentThreadId());
  EXPECT_NE(call_, nullptr);
  EXPECT_NE(ret_, nullptr);
}

SentMessageLog::~SentMessageLog() { Stop(); }

// May run twice, by hand and from the destructor: the null handles make the second run harmless,
// and the comparison with this leaves a recorder started in between in place.
void SentMessageLog::Stop() {
  if (call_ != nullptr) ::UnhookWindowsHookEx(call_);
  if (ret_ != nullptr) ::UnhookWindowsHookEx(ret_);
  call_ = ret_ = nullptr;
  if (Active() == this) Active() = nullptr;
}

std::vector<SentMessage> SentMessageLog::Of(UINT message, HWND window) const {
  std::vector<SentMessage> found;
  for (const SentMessage& entry : entries_) {
    if (entry.message == message && (window == nullptr || entry.window == window)) found.push_back(entry);
  }
  return found;
}

LRESULT CALLBACK SentMessageLog::OnCall(int code, WPARAM wParam, LPARAM lParam) {
  SentMessageLog* log = Active();
  if (code == HC_ACTION && log != nullptr && !log->inCallback_) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Kept as an index because nested sends append to entries_ and may move its elements.
    log->open_.push_back(log->entries_.size());
    log->entries_.push_back({sent.hwnd, sent.message, sent.wParam, sent.lParam});
    if (log->onSend) {
      log->inCallback_ = true;
      log->onSend(sent);
      log->inCallback_ = false;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK SentMessageLog::OnReturn(int code, WPARAM wParam, LPARAM lParam) {
  SentMessageLog* log = Active();
  if (code == HC_ACTION && log != nullptr && !log->inCallback_) {
    const auto& back = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // Sends nest: the answer that comes back belongs to the innermost open entry of that message.
    for (std::size_t i = log->open_.size(); i-- > 0;) {
      SentMessage& entry = log->entries_[log->open_[i]];
      if (entry.window != back.hwnd || entry.message != back.message) continue;
      entry.answered = true;
      entry.result = back.lResult;
      if (IsColourQuery(back.message)) {
        // These messages carry the device context in wParam. Its colours are read now, before the
        // control paints and they can change.
        const HDC dc = reinterpret_cast<HDC>(back.wParam);
        entry.textColour = ::GetTextColor(dc);
        entry.backColour = ::GetBkColor(dc);
        LOGBRUSH brush{};
        if (back.lResult != 0 && ::GetObjectA(reinterpret_cast<HBRUSH>(back.lResult), sizeof(brush), &brush) != 0) {
          entry.brushColour = brush.lbColor;
        }
      }
      log->open_.erase(log->open_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void RecordedBuildTest::SetUp() {
  SentMessageLog log;
  MainWindowTest::SetUp();
  log.Stop();
  built_ = log.entries();
}

}  // namespace qvtest
