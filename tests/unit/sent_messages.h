// Records the messages that this thread sends to its windows, with their answers, through the
// system's own message hooks: what the program asked of a window while it was built, and how a
// window answered a query the system sent it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "test_support.h"

namespace qvtest {

struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool answered = false;
  LRESULT result = 0;
  // For colour queries: the device context's colours right after the answer, and the brush's colour.
  COLORREF textColour = CLR_INVALID;
  COLORREF backColour = CLR_INVALID;
  COLORREF brushColour = CLR_INVALID;
};

// Records from construction until Stop() or destruction; one recorder at a time.
class SentMessageLog {
 public:
  SentMessageLog();
  ~SentMessageLog();
  SentMessageLog(const SentMessageLog&) = delete;
  SentMessageLog& operator=(const SentMessageLog&) = delete;

  void Stop();
  const std::vector<SentMessage>& entries() const { return entries_; }
  std::vector<SentMessage> Of(UINT message, HWND window = nullptr) const;
  // Called as each message is sent, before the window sees it; messages it sends itself are not
  // recorded and do not call it again.
  std::function<void(const CWPSTRUCT&)> onSend;

 private:
  static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OnReturn(int code, WPARAM wParam, LPARAM lParam);

  HHOOK call_ = nullptr;
  HHOOK ret_ = nullptr;
  std::vector<SentMessage> entries_;
  std::vector<std::size_t> open_;  // entries whose answer has not come back yet, innermost last
  bool inCallback_ = false;
};

// MainWindowTest with every message sent while the window was built on record.
class RecordedBuildTest : public MainWindowTest {
 protected:
  void SetUp() override;
  std::vector<SentMessage> built_;
};

}  // namespace qvtest
