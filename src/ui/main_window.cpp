#include "ui/main_window.h"

#include "app/shell.h"
#include "platform/platform.h"

namespace qv {

namespace {

std::unique_ptr<Control> MakeControl(const ControlDescription& description) {
  switch (description.kind) {
    case ControlKind::Label:
      return std::make_unique<Label>(description);
    case ControlKind::GroupBox:
      return std::make_unique<GroupBox>(description);
    case ControlKind::PushButton:
      return std::make_unique<PushButton>(description);
    case ControlKind::ComboBox:
      return std::make_unique<ComboBox>(description);
    case ControlKind::Timer:
      return std::make_unique<TimerElement>(description);
  }
  return nullptr;
}

void RaiseWindowEvent(EventNumber event) {
  EventRecord record;
  record.windowNumber = kMainWindowNumber;
  record.controlNumber = kMainWindowControl;
  record.eventNumber = event;
  RaiseEvent(record);
}

}  // namespace

MainWindow::MainWindow() {
  for (const ControlDescription& description : ControlDescriptions()) controls_.push_back(MakeControl(description));
}

MainWindow::~MainWindow() {
  if (IsAlive()) ::DestroyWindow(hwnd_);
}

Control* MainWindow::FindControl(ControlNumber number) const {
  for (const auto& control : controls_) {
    if (control->description().number == number) return control.get();
  }
  return nullptr;
}

Control* MainWindow::ControlOfWindow(HWND window) const {
  if (window == nullptr) return nullptr;
  for (const auto& control : controls_) {
    if (control->hwnd() == window) return control.get();
  }
  return nullptr;
}

bool MainWindow::Build() {
  if (!CreateWindowAndControls()) return false;

  // Controls were created as children of the window; now each moves into its own parent.
  for (const auto& control : controls_) {
    const ControlNumber parent = control->description().parent;
    if (parent == kMainWindowControl) continue;
    const Control* container = FindControl(parent);
    if (container == nullptr) return false;
    ::SetParent(control->hwnd(), container->hwnd());
  }

  // Among the children of one parent, stacking from top to bottom follows control order.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    HWND above = HWND_TOP;
    for (std::size_t j = i; j-- > 0;) {
      if (controls_[j]->description().parent == controls_[i]->description().parent) {
        above = controls_[j]->hwnd();
        break;
      }
    }
    ::SetWindowPos(controls_[i]->hwnd(), above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  for (const auto& control : controls_) {
    const bool show = control->description().visible && control->description().kind != ControlKind::Timer;
    ::ShowWindow(control->hwnd(), show ? SW_SHOWNA : SW_HIDE);
  }
  return true;
}

bool MainWindow::CreateWindowAndControls() {
  if (!platform::RegisterOwnWindowClass(kMainWindowClass, StaticProc, MainWindowDescription().classStyle) ||
      !Label::RegisterWindowClass() ||
      !TimerElement::RegisterWindowClass()) {
    return false;
  }
  const WindowDescription& description = MainWindowDescription();
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - description.outerWidth) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - description.outerHeight) / 2;
  if (platform::CreateWindowChecked(0, kMainWindowClass, description.caption, description.style, left, top, description.outerWidth,
                                    description.outerHeight, nullptr, 0, this) == nullptr) {
    return false;
  }
  RECT outer;
  ::GetWindowRect(hwnd_, &outer);
  if (outer.right - outer.left != description.outerWidth || outer.bottom - outer.top != description.outerHeight) {
    ::MoveWindow(hwnd_, left, top, description.outerWidth, description.outerHeight, FALSE);
  }
  ::SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons_.large()));
  ::SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons_.small()));
  ::SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);

  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if (!(*it)->Create(hwnd_)) return false;
  }
  return true;
}

void MainWindow::RequestDestroy() {
  destroyPending_ = true;
  ::PostMessageA(hwnd_, kDestroyRequest, 0, 0);
}

LRESULT CALLBACK MainWindow::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->hwnd_ = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  return self->Proc(message, wParam, lParam);
}

LRESULT MainWindow::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd_;
  if (IsChildNotification(message)) {
    LRESULT result = 0;
    if (PassOnToChild(message, wParam, lParam, result)) return result;
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT:
      PaintBackground();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the background
    case WM_GETMINMAXINFO: {
      // Fixed size: neither the frame nor a maximise can change it.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const POINT size{MainWindowDescription().outerWidth, MainWindowDescription().outerHeight};
      info->ptMaxSize = size;
      info->ptMinTrackSize = size;
      info->ptMaxTrackSize = size;
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MAXIMIZE || (wParam & 0xFFF0) == SC_SIZE) return 0;
      return ::DefWindowProcA(window, message, wParam, lParam);
    case kDestroyRequest:
      if (destroyPending_) {
        destroyPending_ = false;
        ::DestroyWindow(window);
      }
      return 0;
    case WM_CLOSE:
      RaiseWindowEvent(evt::kMayClose);
      return ::DefWindowProcA(window, message, wParam, lParam);
    case WM_QUERYENDSESSION: {
      const LRESULT answer = ::DefWindowProcA(window, message, wParam, lParam);
      RaiseWindowEvent(evt::kMayClose);
      return answer;
    }
    case WM_ACTIVATE:
      OnActivate(wParam);
      return ::DefWindowProcA(window, message, wParam, lParam);
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_DESTROY:
      RaiseWindowEvent(evt::kWillBeDestroyed);
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      rememberedFocus_ = nullptr;
      // The program's only window is gone: end the message loop.
      ::PostQuitMessage(0);
      return ::DefWindowProcA(window, message, wParam, lParam);
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

void MainWindow::PaintBackground() {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(hwnd_, &paint);
  const SolidBrush background(::GetSysColor(COLOR_BTNFACE));
  ::FillRect(dc, &paint.rcPaint, background.handle());
  ::EndPaint(hwnd_, &paint);
}

}  // namespace qv
