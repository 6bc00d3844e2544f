/*
 * Puts the window's labels, group boxes, push buttons and combo boxes on the screen and turns what
 * the user does with them into events. Describe comes first: it gives a control its row and owner,
 * and makes the font of a label or group box. Create then makes the window, either from a system
 * class with its procedure taken over or from the label's own class, which must be registered by
 * then. Messages arrive in OnMessage, while notifications sent to a parent come back through
 * OnCommand and OnColourQuery. What counts as an event ends in RaiseOwnEvent, which hands a record
 * to the owner's dispatcher.
 */
#include "ui/controls.h"

#include <array>

#include "events/events.h"
#include "platform/platform.h"
#include "ui/main_window.h"

namespace qv {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// All three push buttons are default-style: Enter on any of them presses it.
constexpr DWORD kButtonType = BS_DEFPUSHBUTTON;

void ApplyFont(HWND window, HFONT font) {
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The system's own brush: nothing to make or free per paint.
HBRUSH ButtonFaceBrush() { return ::GetSysColorBrush(COLOR_BTNFACE); }

}  // namespace

ControlFont::~ControlFont() {
  if (font_) ::DeleteObject(font_);
}

void ControlFont::Make(const FontDescription& description) {
  // With no face the handle stays null and handle() gives the stock font; a font made earlier is
  // kept, as replacing it would leak it.
  if (description.face == nullptr || font_ != nullptr) return;
  LOGFONTW logFont{};
  // Negative means the height of the characters themselves, not of the whole line cell.
  logFont.lfHeight = -description.height;
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = PROOF_QUALITY;
  logFont.lfPitchAndFamily = DEFAULT_PITCH;
  // By its wide name: the narrow one means another face under any other code page.
  WidenText(description.face, logFont.lfFaceName, LF_FACESIZE);
  font_ = ::CreateFontIndirectW(&logFont);
}

bool IsChildNotification(UINT message) {
  // The colour queries are numbered without gaps from 0x0132 to 0x0138, which makes the range test
  // enough.
  return message == WM_COMMAND || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

// ---- Control ----

void Control::Describe(const ControlDescription& description, MainWindow& owner) {
  description_ = &description;
  owner_ = &owner;
}

Platform& Control::platform() const { return owner_->platform(); }

bool Control::RaiseOwnEvent(EventNumber event, std::span<const std::int32_t> arguments,
                            std::optional<std::int32_t>* result) const {
  EventRecord record;
  record.windowNumber = kMainWindowNumber;
  record.controlNumber = description_->number;
  record.eventNumber = event;
  record.argumentCount = static_cast<std::uint32_t>(arguments.size());
  for (std::size_t i = 0; i < arguments.size() && i < record.arguments.size(); ++i) {
    record.arguments[i] = arguments[i];
  }
  const bool ran = owner_->events().RaiseEvent(record);
  // The caller's optional is touched only when a handler ran and left a result, so it can tell no
  // answer from an answer of 0.
  if (result != nullptr && ran && record.hasResult) *result = record.result;
  return ran;
}

DWORD Control::ChildStyle() const {
  return WS_CHILD | WS_CLIPSIBLINGS | (description_->tabStop ? WS_TABSTOP : 0);
}

bool Control::CreateSystemControl(const wchar_t* className, const char* text, DWORD style, int height, HWND host) {
  const ControlDescription& d = description();
  const WideText<kTextCapacity> wideText(text);
  const HWND window = platform().MakeWindow(0, className, wideText.c_str(), ChildStyle() | style, d.left, d.top, d.width, height,
                                            host, d.number, nullptr);
  if (window == nullptr) return false;
  // From here on the window's messages go through OnMessage; if that cannot be arranged, the
  // window is destroyed and Create reports failure.
  if (TakeOver(window)) return true;
  ::DestroyWindow(window);
  return false;
}

// ---- Label ----

void Label::Describe(const ControlDescription& description, MainWindow& owner) {
  Control::Describe(description, owner);
  // Converted once here, so that painting works from the wide copy and Create can pass it as the
  // window text.
  caption_.Assign(description.caption);
  font_.Make(description.font);
}

bool Label::RegisterWindowClass() {
  return platform::RegisterOwnWindowClass(kLabelClass, Entry, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

bool Label::Create(HWND host) {
  const ControlDescription& d = description();
  return CreateBound(platform(), 0, kLabelClass, caption_.c_str(), ChildStyle(), d.left, d.top, d.width, d.height, host,
                     d.number) != nullptr;
}

void Label::SetCaption(const char* text) {
  // The wide copy is what Paint draws; the window text is set as well so that both agree. The
  // repaint asks for no erasing, since Paint fills the whole area itself.
  caption_.Assign(text);
  ::SetWindowTextW(hwnd(), caption_.c_str());
  ::InvalidateRect(hwnd(), nullptr, FALSE);
}

LRESULT Label::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole label
    case kLabelNotify:
      return OnLabelNotify(wParam, lParam);
    default:
      return Next(message, wParam, lParam);
  }
}

void Label::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(hwnd(), &paint);
  RECT area;
  ::GetClientRect(hwnd(), &area);
  ::FillRect(dc, &area, ButtonFaceBrush());
  if (!caption_.empty()) {
    const HGDIOBJ previousFont = ::SelectObject(dc, font_.handle());
    ::SetBkMode(dc, TRANSPARENT);
    UINT format = DT_NOCLIP | DT_LEFT;
    // DT_VCENTER works only together with DT_SINGLELINE, so a wrapped caption starts at the top of
    // the label instead.
    format |= description().wordWrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    // The raised look is a white copy one pixel right and down, drawn first so that the caption in
    // its own colour covers it where they overlap.
    if (description().raised) {
      RECT shadow = area;
      ::OffsetRect(&shadow, 1, 1);
      ::SetTextColor(dc, kWhite);
      ::DrawTextW(dc, caption_.c_str(), -1, &shadow, format);
    }
    ::SetTextColor(dc, description().textColour);
    ::DrawTextW(dc, caption_.c_str(), -1, &area, format);
    ::SelectObject(dc, previousFont);
  }
  ::EndPaint(hwnd(), &paint);
}

// Raises the notify event with both message parameters, narrowed to 32 bits, and returns the
// handler's result to the sender. The sender gets 0 when no handler ran or none gave a result.
LRESULT Label::OnLabelNotify(WPARAM wParam, LPARAM lParam) {
  const std::array<std::int32_t, 2> arguments{static_cast<std::int32_t>(wParam),
                                              static_cast<std::int32_t>(lParam)};
  std::optional<std::int32_t> answer;
  RaiseOwnEvent(evt::kNotify, arguments, &answer);
  return answer.value_or(0);
}

// ---- GroupBox ----

void GroupBox::Describe(const ControlDescription& description, MainWindow& owner) {
  Control::Describe(description, owner);
  font_.Make(description.font);
}

bool GroupBox::Create(HWND host) {
  if (!CreateSystemControl(L"BUTTON", description().caption, BS_GROUPBOX | BS_LEFT, description().height, host)) {
    return false;
  }
  ApplyFont(hwnd(), font_.handle());
  return true;
}

// The background colour set here fills the cells behind the text, and the brush fills the rest;
// they must be the same colour or the text would stand in a visible box.
HBRUSH GroupBox::OnColourQuery(HDC dc) {
  ::SetTextColor(dc, description().textColour);
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  return ButtonFaceBrush();
}

LRESULT GroupBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsChildNotification(message)) {
    // The system's group box drops its children's notifications; they belong to the children.
    LRESULT result = 0;
    if (owner().PassOnToControl(message, wParam, lParam, result)) return result;
    // A command that no control claims ends here, while an unclaimed colour query goes to the
    // default procedure, which supplies the system's colours.
    if (message == WM_COMMAND) return 0;
    return ::DefWindowProcW(hwnd(), message, wParam, lParam);
  }
  if (message == WM_ERASEBKGND) {
    RECT area;
    ::GetClientRect(hwnd(), &area);
    ::FillRect(reinterpret_cast<HDC>(wParam), &area, ButtonFaceBrush());
    // Nonzero tells the system that the background is done.
    return 1;
  }
  return Next(message, wParam, lParam);
}

// ---- PushButton ----

bool PushButton::Create(HWND host) {
  // BS_MULTILINE lets a caption too long for one line wrap inside the button.
  if (!CreateSystemControl(L"BUTTON", description().caption, kButtonType | BS_CENTER | BS_VCENTER | BS_MULTILINE,
                           description().height, host)) {
    return false;
  }
  ApplyFont(hwnd(), static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  return true;
}

void PushButton::OnCommand(WORD code) {
  // Other button notifications, such as those for focus, raise nothing.
  if (code == BN_CLICKED) RaiseClick();
}

bool PushButton::IsDefaultStyle() const { return kButtonType == BS_DEFPUSHBUTTON; }

// Also called directly by the keyboard handling, so Enter raises the same event as a click without
// a message passing through the button.
void PushButton::RaiseClick() const { RaiseOwnEvent(evt::kClick, {}); }

// ---- ComboBox ----

bool ComboBox::Create(HWND host) {
  // The height given to a drop-down combo box includes its dropped list, so the row's own height
  // is not used here.
  if (!CreateSystemControl(L"COMBOBOX", "", WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, kComboCreateHeight,
                           host)) {
    return false;
  }
  const HWND window = hwnd();
  ApplyFont(window, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  // Index 0 addresses the list items; -1 would address the selection field. This follows the font
  // change because the system sizes the items for the font.
  const LRESULT itemHeight = ::SendMessageW(window, CB_GETITEMHEIGHT, 0, 0);
  // CB_ERR is -1, so without the check a failed query would ask for a height of 0.
  if (itemHeight != CB_ERR) ::SendMessageW(window, CB_SETITEMHEIGHT, 0, itemHeight + 1);
  int count = 0;
  for (const char* item : description().items) {
    const WideText<kTextCapacity> text(item);
    ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ++count;
  }
  // Brought into the range from -1, meaning no selection, to the last item. With three items 7
  // becomes 2 and -4 becomes -1; with none, 0 becomes -1. Testing the upper bound last is what
  // makes the empty list come out right.
  int selection = description().selection;
  if (selection < -1) selection = -1;
  if (selection > count - 1) selection = count - 1;
  ::SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  return true;
}

void ComboBox::OnCommand(WORD code) {
  // Posted rather than sent, so the combo box finishes handling the choice before the event is
  // raised and a handler asking for the selection gets the new one.
  if (code == CBN_SELENDOK) ::PostMessageW(hwnd(), kComboItemChosen, 0, 0);
}

HBRUSH ComboBox::OnColourQuery(HDC dc) {
  ::SetTextColor(dc, kBlack);
  ::SetBkColor(dc, kWhite);
  return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
}

int ComboBox::SelectionIndex() const { return static_cast<int>(::SendMessageW(hwnd(), CB_GETCURSEL, 0, 0)); }

bool ComboBox::IsDroppedDown() const { return ::SendMessageW(hwnd(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

LRESULT ComboBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The second half of OnCommand's post, reached once the message loop gets to it.
    case kComboItemChosen:
      RaiseOwnEvent(evt::kItemChosen, {});
      return 0;
    // Alt+F4 skips the combo box's procedure and goes to the default one, which turns it into a
    // close request; other Alt keys keep the system's handling.
    case WM_SYSKEYDOWN:
      // The system's combo box swallows every Alt key but Alt+Up/Down; Alt+F4 must still close the window.
      if (wParam == VK_F4) return ::DefWindowProcW(hwnd(), message, wParam, lParam);
      return Next(message, wParam, lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // The dropped list asks its combo box, not the combo's parent.
      return reinterpret_cast<LRESULT>(OnColourQuery(reinterpret_cast<HDC>(wParam)));
    default:
      return Next(message, wParam, lParam);
  }
}

}  // namespace qv
