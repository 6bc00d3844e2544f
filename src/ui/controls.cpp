#include "ui/controls.h"

#include <array>

#include "app/shell.h"
#include "platform/platform.h"
#include "ui/main_window.h"

namespace qv {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// All three push buttons are default-style: Enter on any of them presses it.
constexpr DWORD kButtonType = BS_DEFPUSHBUTTON;

HFONT CreateControlFont(const FontDescription& description) {
  if (description.face == nullptr) return nullptr;
  LOGFONTA logFont{};
  logFont.lfHeight = -description.height;
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = PROOF_QUALITY;
  logFont.lfPitchAndFamily = DEFAULT_PITCH;
  ::lstrcpynA(logFont.lfFaceName, description.face, LF_FACESIZE);
  return ::CreateFontIndirectA(&logFont);
}

void ApplyFont(HWND window, HFONT font) {
  ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace

ControlFont::ControlFont(const FontDescription& description) : font_(CreateControlFont(description)) {}

ControlFont::~ControlFont() {
  if (font_) ::DeleteObject(font_);
}

Control* Control::FromWindow(HWND window) {
  if (window == nullptr) return nullptr;
  return static_cast<Control*>(platform::WindowObject(window));
}

bool Control::RaiseOwnEvent(EventNumber event, std::span<const std::int32_t> arguments,
                            std::optional<std::int32_t>* result) const {
  EventRecord record;
  record.windowNumber = kMainWindowNumber;
  record.controlNumber = description_.number;
  record.eventNumber = event;
  record.argumentCount = static_cast<std::uint32_t>(arguments.size());
  for (std::size_t i = 0; i < arguments.size() && i < record.arguments.size(); ++i) {
    record.arguments[i] = arguments[i];
  }
  const bool ran = RaiseEvent(record);
  if (result != nullptr && ran && record.hasResult) *result = record.result;
  return ran;
}

DWORD Control::ChildStyle() const {
  return WS_CHILD | WS_CLIPSIBLINGS | (description_.tabStop ? WS_TABSTOP : 0);
}

void Control::Bind(HWND window) {
  hwnd_ = window;
  platform::SetWindowObject(window, static_cast<Control*>(this));
}

LRESULT Control::EndSubclass(WNDPROC systemProc, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd_;
  platform::ReplaceWindowProc(window, systemProc);
  platform::ForgetWindowObject(window);
  hwnd_ = nullptr;
  return ::CallWindowProcA(systemProc, window, message, wParam, lParam);
}

bool IsChildNotification(UINT message) {
  return message == WM_COMMAND || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

bool PassOnToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // lParam comes from whoever sent the message: only a control of this window counts.
  const MainWindow* window = CurrentMainWindow();
  Control* child = window != nullptr ? window->ControlOfWindow(reinterpret_cast<HWND>(lParam)) : nullptr;
  if (child == nullptr) return false;
  if (message == WM_COMMAND) {
    child->OnCommand(HIWORD(wParam));
    result = 0;
    return true;
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const HBRUSH brush = child->OnColourQuery(reinterpret_cast<HDC>(wParam));
    if (brush == nullptr) return false;
    result = reinterpret_cast<LRESULT>(brush);
    return true;
  }
  return false;
}

// ---- Label ----

Label::Label(const ControlDescription& description) : Control(description), caption_(description.caption), font_(description.font) {}

bool Label::RegisterWindowClass() {
  return platform::RegisterOwnWindowClass(kLabelClass, StaticProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

bool Label::Create(HWND host) {
  const ControlDescription& s = description();
  return platform::CreateWindowChecked(0, kLabelClass, caption_.c_str(), ChildStyle(), s.left, s.top, s.width,
                                       s.height, host, s.number, this) != nullptr;
}

void Label::SetCaption(const char* text) {
  caption_ = text != nullptr ? text : "";
  ::SetWindowTextA(hwnd_, caption_.c_str());
  ::InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT CALLBACK Label::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* label = static_cast<Label*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    label->Bind(window);
  }
  auto* label = static_cast<Label*>(Control::FromWindow(window));
  if (label == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  return label->Proc(message, wParam, lParam);
}

LRESULT Label::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole label
    case kLabelNotify:
      return OnLabelNotify(wParam, lParam);
    case WM_NCDESTROY: {
      const HWND window = hwnd_;
      platform::ForgetWindowObject(window);
      hwnd_ = nullptr;
      return ::DefWindowProcA(window, message, wParam, lParam);
    }
    default:
      return ::DefWindowProcA(hwnd_, message, wParam, lParam);
  }
}

void Label::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(hwnd_, &paint);
  RECT area;
  ::GetClientRect(hwnd_, &area);
  {
    const SolidBrush background(::GetSysColor(COLOR_BTNFACE));
    ::FillRect(dc, &area, background.handle());
  }
  if (!caption_.empty()) {
    const HGDIOBJ previousFont = ::SelectObject(dc, font_.handle());
    ::SetBkMode(dc, TRANSPARENT);
    UINT format = DT_NOCLIP | DT_LEFT;
    format |= description().wordWrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    if (description().raised) {
      RECT shadow = area;
      ::OffsetRect(&shadow, 1, 1);
      ::SetTextColor(dc, kWhite);
      ::DrawTextA(dc, caption_.c_str(), -1, &shadow, format);
    }
    ::SetTextColor(dc, description().textColour);
    ::DrawTextA(dc, caption_.c_str(), -1, &area, format);
    ::SelectObject(dc, previousFont);
  }
  ::EndPaint(hwnd_, &paint);
}

LRESULT Label::OnLabelNotify(WPARAM wParam, LPARAM lParam) {
  const std::array<std::int32_t, 2> arguments{static_cast<std::int32_t>(wParam),
                                              static_cast<std::int32_t>(lParam)};
  std::optional<std::int32_t> answer;
  RaiseOwnEvent(evt::kNotify, arguments, &answer);
  return answer.value_or(0);
}

// ---- GroupBox ----

GroupBox::GroupBox(const ControlDescription& description)
    : Control(description), font_(description.font), background_(::GetSysColor(COLOR_BTNFACE)) {}

bool GroupBox::Create(HWND host) {
  const ControlDescription& s = description();
  const HWND window = platform::CreateWindowChecked(0, "BUTTON", s.caption, ChildStyle() | BS_GROUPBOX | BS_LEFT,
                                                    s.left, s.top, s.width, s.height, host, s.number, nullptr);
  if (window == nullptr) return false;
  Bind(window);
  systemProc_ = platform::ReplaceWindowProc(window, SubclassProc);
  ApplyFont(window, font_.handle());
  return true;
}

HBRUSH GroupBox::OnColourQuery(HDC dc) {
  ::SetTextColor(dc, description().textColour);
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  return background_.handle();
}

LRESULT CALLBACK GroupBox::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = static_cast<GroupBox*>(Control::FromWindow(window));
  return box->Proc(message, wParam, lParam);
}

LRESULT GroupBox::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd_;
  const WNDPROC systemProc = systemProc_;
  if (IsChildNotification(message)) {
    // The system's group box drops its children's notifications; they belong to the children.
    LRESULT result = 0;
    if (PassOnToChild(message, wParam, lParam, result)) return result;
    if (message == WM_COMMAND) return 0;
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_ERASEBKGND: {
      RECT area;
      ::GetClientRect(window, &area);
      ::FillRect(reinterpret_cast<HDC>(wParam), &area, background_.handle());
      return 1;
    }
    case WM_NCDESTROY:
      return EndSubclass(systemProc, message, wParam, lParam);
    default:
      return ::CallWindowProcA(systemProc, window, message, wParam, lParam);
  }
}

// ---- PushButton ----

PushButton::PushButton(const ControlDescription& description) : Control(description), font_(description.font) {}

bool PushButton::Create(HWND host) {
  const ControlDescription& s = description();
  const DWORD style = ChildStyle() | kButtonType | BS_CENTER | BS_VCENTER | BS_MULTILINE;
  const HWND window = platform::CreateWindowChecked(0, "BUTTON", s.caption, style, s.left, s.top, s.width,
                                                    s.height, host, s.number, nullptr);
  if (window == nullptr) return false;
  Bind(window);
  defaultStyle_ = kButtonType == BS_DEFPUSHBUTTON;
  ApplyFont(window, font_.handle());
  return true;
}

void PushButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) RaiseClick();
}

bool PushButton::IsDefaultStyle() const { return defaultStyle_; }

void PushButton::RaiseClick() const { RaiseOwnEvent(evt::kClick, {}); }

// ---- ComboBox ----

ComboBox::ComboBox(const ControlDescription& description) : Control(description), font_(description.font), white_(kWhite) {}

bool ComboBox::Create(HWND host) {
  const ControlDescription& s = description();
  const DWORD style = ChildStyle() | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL;
  const HWND window = platform::CreateWindowChecked(0, "COMBOBOX", "", style, s.left, s.top, s.width,
                                                    kComboCreateHeight, host, s.number, nullptr);
  if (window == nullptr) return false;
  Bind(window);
  systemProc_ = platform::ReplaceWindowProc(window, SubclassProc);
  ApplyFont(window, font_.handle());
  const LRESULT itemHeight = ::SendMessageA(window, CB_GETITEMHEIGHT, 0, 0);
  if (itemHeight != CB_ERR) ::SendMessageA(window, CB_SETITEMHEIGHT, 0, itemHeight + 1);
  int count = 0;
  for (const char* item : s.items) {
    if (item == nullptr) continue;
    ::SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ++count;
  }
  int selection = s.selection;
  if (selection < -1) selection = -1;
  if (selection > count - 1) selection = count - 1;
  ::SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  return true;
}

void ComboBox::OnCommand(WORD code) {
  if (code == CBN_SELENDOK) ::PostMessageA(hwnd_, kComboItemChosen, 0, 0);
}

HBRUSH ComboBox::OnColourQuery(HDC dc) {
  ::SetTextColor(dc, kBlack);
  ::SetBkColor(dc, kWhite);
  return white_.handle();
}

int ComboBox::SelectionIndex() const {
  return static_cast<int>(::SendMessageA(hwnd_, CB_GETCURSEL, 0, 0));
}

bool ComboBox::IsDroppedDown() const { return ::SendMessageA(hwnd_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

LRESULT CALLBACK ComboBox::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* combo = static_cast<ComboBox*>(Control::FromWindow(window));
  return combo->Proc(message, wParam, lParam);
}

LRESULT ComboBox::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = hwnd_;
  const WNDPROC systemProc = systemProc_;
  switch (message) {
    case kComboItemChosen:
      RaiseOwnEvent(evt::kItemChosen, {});
      return 0;
    case WM_SYSKEYDOWN:
      // The system's combo box swallows every Alt key but Alt+Up/Down; Alt+F4 must still close the window.
      if (wParam == VK_F4) return ::DefWindowProcA(window, message, wParam, lParam);
      return ::CallWindowProcA(systemProc, window, message, wParam, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // The dropped list asks its combo box, not the combo's parent.
      return reinterpret_cast<LRESULT>(OnColourQuery(reinterpret_cast<HDC>(wParam)));
    case WM_NCDESTROY:
      return EndSubclass(systemProc, message, wParam, lParam);
    default:
      return ::CallWindowProcA(systemProc, window, message, wParam, lParam);
  }
}

}  // namespace qv
