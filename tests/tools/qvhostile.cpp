// qvhostile: sends and posts a seeded barrage of random and boundary messages to Quorvin's main window
// and every one of its controls, then tidies up what the barrage may legally have changed.
//
//   qvhostile <pid> <seed> <count> [--log FILE] [--only FIRST LAST]
//   qvhostile <pid> --foreign-writes
//
// --only delivers just the messages numbered FIRST..LAST of the same seeded sequence (to narrow down a
// failure); the log gets one line per delivered message with the answer of a send.
//
// Two seeded streams are interleaved: the random and boundary mix, and one aimed at what another
// process can forge: creation and destruction messages with made-up creation data, notifications
// and colour queries naming the program's controls or this process's own windows, focus and
// activation messages naming foreign windows, and WM_TIMER with the program's timer id to the readout
// timer. Three ticks of the click timer go in at fixed places; each is one click by design, and the
// answer says how many were sent. Made-up lParam pointers of creation messages are tried apart, each
// in a child process of this program, since the system reads them in the sender.
//
// Prints one JSON line: counts per family, how many sends were refused at once and how many waited
// out their time (a hang), the checks made every 64 messages (a WM_NULL round trip, then a posted
// marker seen handled, so that the posted messages before it have been dispatched too: slowest and
// failures), whether the window and the process are still there, and the interval selection the
// barrage left behind (before the selections found at the start are put back).
// Exit status 0 when the program stayed alive and answered every check, 1 otherwise, 2 on bad use.
//
// --foreign-writes tries GWLP_USERDATA, GWLP_WNDPROC and SetPropA on the program's windows from here
// and prints what the system let through and whether the program still answers.
//
// Left out, because the program's own rules legitimately act on them (the tests check these apart):
//   WM_TIMER to 时钟1 beyond the three (a tick clicks), LabelNotify to 标签3 with the F7 id or 0,
//   WM_HOTKEY with the F7 id to the main window, BN_CLICKED of 按钮1/按钮5 in WM_COMMAND, BM_CLICK on
//   按钮1/按钮5, posted Enter and Esc key-downs (the loop's keyboard handling presses 按钮5 or closes).
// Left out, because the platform's contract makes them end, block or rebuild any program:
//   WM_CLOSE, WM_QUIT, WM_ENDSESSION(TRUE), WM_SYSCOMMAND, non-client
//   mouse buttons, the right-button release and WM_CONTEXTMENU (modal move, size and system-menu
//   loops), Alt/F10 menu keys, WM_SYSCHAR, WM_SHOWWINDOW,
//   messages whose parameters are pointers (but for the creation messages), posted WM_TIMER with a
//   timer procedure, and messages that hand over or destroy state (WM_SETFONT, WM_SETICON,
//   CB_RESETCONTENT, CB_DELETESTRING, CB_INITSTORAGE, CB_SETITEMHEIGHT, BM_SETSTYLE to a foreign
//   style). Mouse buttons and Space are not sent to buttons and combo boxes: they take the capture,
//   which a later real click would then miss.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window_description.h"
#include "window_search.h"

namespace {

using namespace qvtools;

constexpr UINT kDestroyRequest = qv::kDestroyRequest;
constexpr UINT kLabelNotify = qv::kLabelNotify;
// The first key registered is F7.
constexpr std::uint32_t kF7Id = qv::kFirstHotkeyId;
constexpr std::uint32_t kButton1 = qv::ctl::按钮1;
constexpr std::uint32_t kButton2 = qv::ctl::按钮2;
constexpr std::uint32_t kButton5 = qv::ctl::按钮5;
constexpr std::uint32_t kLabel3 = qv::ctl::标签3;
constexpr std::uint32_t kClickTimer = qv::ctl::时钟1;
constexpr std::uint32_t kReadoutTimer = qv::NumberOf(qv::Role::ReadoutTimer);
constexpr UINT_PTR kTimerId = qv::kTimerId;
constexpr std::uint32_t kCombo1 = qv::ctl::组合框1;
constexpr std::uint32_t kCombo2 = qv::ctl::组合框2;
constexpr UINT kSendTimeoutMs = 2000;
constexpr int kPingEvery = 64;

enum class Kind { Main, Label, Timer, PushButton, GroupBox, Combo, Other };

struct Target {
  HWND hwnd;
  std::uint32_t id;
  Kind kind;
};

struct Case {
  const char* family;
  std::size_t target;
  UINT msg;
  std::uint64_t wParam;
  std::uint64_t lParam;
  bool post;
  // lParam points at a CREATESTRUCT of this process whose lpCreateParams is the made-up lParam.
  bool creation = false;
};

HWND FindMain(DWORD pid) { return qvtools::FindMainWindow(pid); }

Kind KindOf(HWND hwnd) {
  const std::wstring name = ClassOf(hwnd);
  if (name == kMainClass) return Kind::Main;
  if (name == std::wstring(qv::kLabelClass)) return Kind::Label;
  if (name == std::wstring(qv::kTimerClass)) return Kind::Timer;
  if (name == L"ComboBox") return Kind::Combo;
  if (_wcsicmp(name.c_str(), L"Button") == 0) {
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    return (style & BS_TYPEMASK) == BS_GROUPBOX ? Kind::GroupBox : Kind::PushButton;
  }
  return Kind::Other;
}

std::vector<Target> Targets(HWND main) {
  std::vector<Target> targets{{main, 0, Kind::Main}};
  for (HWND child : Descendants(main)) targets.push_back({child, IdOf(child), KindOf(child)});
  return targets;
}

class Generator {
 public:
  Generator(std::uint64_t seed, const std::vector<Target>& targets) : random_(seed), targets_(targets) {}

  std::uint64_t Below(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random_); }

  // Boundary values, window handles and control numbers mixed with plain random bits.
  std::uint64_t Param() {
    static const std::uint64_t kBoundaries[] = {0,
                                                1,
                                                2,
                                                ~0ULL,
                                                ~0ULL - 1,
                                                0x7FFF,
                                                0x8000,
                                                0xFFFF,
                                                0x10000,
                                                0x7FFFFFFF,
                                                0x80000000,
                                                0xFFFFFFFF,
                                                0x100000000ULL,
                                                0x7FFFFFFFFFFFFFFFULL,
                                                0x8000000000000000ULL,
                                                qv::kHotkeyIdBase,
                                                kF7Id + 1,
                                                kF7Id + 2,
                                                0x100000000ULL + kF7Id,
                                                0xFFFFFFFF00000000ULL + kF7Id,
                                                kTimerId,
                                                kButton1,
                                                kButton5,
                                                kLabel3,
                                                kClickTimer};
    switch (Below(10)) {
      case 0:
      case 1:
      case 2: return kBoundaries[Below(std::size(kBoundaries))];
      case 3: return Below(17);
      case 4: return Below(0x10000);
      case 5: return static_cast<std::uint32_t>(random_());
      case 6: return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(random_())));
      case 7: return random_();
      case 8: return reinterpret_cast<std::uint64_t>(targets_[Below(targets_.size())].hwnd);
      default: return targets_[Below(targets_.size())].id;
    }
  }

  std::size_t AnyTarget() { return Below(targets_.size()); }

  std::size_t TargetOf(Kind kind) {
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      if (targets_[i].kind == kind) matches.push_back(i);
    }
    return matches.empty() ? AnyTarget() : matches[Below(matches.size())];
  }

  // Mostly the kind of window the message is meant for, sometimes any window.
  std::size_t TargetFor(Kind kind) { return Below(4) == 0 ? AnyTarget() : TargetOf(kind); }

  Case Next() {
    Case c{};
    c.post = Below(2) == 0;
    c.wParam = Param();
    c.lParam = Param();
    switch (Below(12)) {
      case 0: {
        c.family = "private";
        c.target = AnyTarget();
        c.msg = static_cast<UINT>(WM_USER + Below(0x10000 - WM_USER));
        break;
      }
      case 1: {
        c.family = "label_notify";
        c.target = TargetFor(Kind::Label);
        c.msg = kLabelNotify;
        break;
      }
      case 2: {
        c.family = "destroy_request";
        c.target = Below(2) == 0 ? 0 : AnyTarget();
        c.msg = kDestroyRequest;
        break;
      }
      case 3: {
        c.family = "hotkey";
        c.target = Below(3) == 0 ? AnyTarget() : 0;
        c.msg = WM_HOTKEY;
        if (Below(2) == 0) c.wParam = 32995 + Below(12);
        break;
      }
      case 4: {
        c.family = "timer";
        c.target = TargetFor(Kind::Timer);
        c.msg = Below(8) == 0 ? 0x0118 /* WM_SYSTIMER */ : WM_TIMER;
        if (Below(2) == 0) c.wParam = 1000;
        // A posted WM_TIMER's lParam is a timer procedure that DispatchMessage calls.
        if (c.post) c.lParam = 0;
        break;
      }
      case 5: {
        c.family = "key";
        c.target = AnyTarget();
        static const UINT kKeyMessages[] = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_DEADCHAR, WM_SYSKEYDOWN,
                                            WM_SYSKEYUP, WM_IME_CHAR, WM_UNICHAR};
        c.msg = kKeyMessages[Below(std::size(kKeyMessages))];
        static const std::uint64_t kKeys[] = {VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE, VK_F1, VK_F4, VK_F7, VK_F8,
                                              VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_LEFT,
                                              VK_RIGHT, VK_DELETE, VK_BACK, VK_SHIFT, VK_CONTROL, 0, 0xFF};
        c.wParam = Below(2) == 0 ? kKeys[Below(std::size(kKeys))] : Below(0x100);
        break;
      }
      case 6: {
        c.family = "mouse";
        c.target = AnyTarget();
        static const UINT kMouseMessages[] = {WM_MOUSEMOVE,   WM_MOUSEWHEEL,  WM_MOUSEHWHEEL, WM_LBUTTONDOWN,
                                              WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK,
                                              WM_MBUTTONDOWN, WM_MBUTTONUP,   WM_XBUTTONDOWN, WM_XBUTTONUP,
                                              WM_MOUSEHOVER,  WM_MOUSELEAVE,  WM_NCMOUSEMOVE, WM_NCHITTEST,
                                              WM_SETCURSOR,   WM_MOUSEACTIVATE, WM_CAPTURECHANGED};
        c.msg = kMouseMessages[Below(std::size(kMouseMessages))];
        break;
      }
      case 7: {
        c.family = "button";
        c.target = Below(5) == 0   ? AnyTarget()
                   : Below(3) == 0 ? TargetOf(Kind::GroupBox)
                                   : TargetOf(Kind::PushButton);
        static const UINT kButtonMessages[] = {BM_GETCHECK, BM_SETCHECK,     BM_GETSTATE, BM_SETSTATE,
                                               BM_SETSTYLE, BM_CLICK,        BM_GETIMAGE, 0x00F8 /* BM_SETDONTCLICK */};
        c.msg = kButtonMessages[Below(std::size(kButtonMessages))];
        if (c.msg == BM_SETSTYLE) {
          // Only the styles the controls already have kinds of; anything else rebuilds the control.
          const bool group = targets_[c.target].kind == Kind::GroupBox;
          c.wParam = group ? BS_GROUPBOX : (Below(2) ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
          c.lParam = Below(2);
        }
        break;
      }
      case 8: {
        c.family = "combo";
        c.target = TargetFor(Kind::Combo);
        static const UINT kComboMessages[] = {
            CB_GETCOUNT,          CB_GETCURSEL,         CB_SETCURSEL,         CB_SETCURSEL,
            CB_GETLBTEXTLEN,      CB_GETITEMDATA,       CB_SETITEMDATA,       CB_GETITEMHEIGHT,
            CB_GETDROPPEDSTATE,   CB_SHOWDROPDOWN,      CB_GETTOPINDEX,       CB_SETTOPINDEX,
            CB_GETHORIZONTALEXTENT, CB_SETHORIZONTALEXTENT, CB_GETDROPPEDWIDTH, CB_SETDROPPEDWIDTH,
            CB_GETEXTENDEDUI,     CB_SETEXTENDEDUI,     CB_LIMITTEXT,         CB_GETLOCALE,
            CB_SETEDITSEL,        CB_GETCOUNT};
        c.msg = kComboMessages[Below(std::size(kComboMessages))];
        if (c.msg == CB_SETCURSEL && Below(2) == 0) {
          static const std::uint64_t kIndexes[] = {0, 1, 2, 3, 4, 5, ~0ULL, ~0ULL - 1, 0xFFFFFFFF, 0x7FFFFFFF,
                                                   0x80000000, 0x100000000ULL};
          c.wParam = kIndexes[Below(std::size(kIndexes))];
        }
        break;
      }
      case 9: {
        c.family = "command";
        c.target = Below(2) == 0 ? 0 : (Below(2) == 0 ? TargetOf(Kind::GroupBox) : AnyTarget());
        c.msg = WM_COMMAND;
        // A real control as the sender, with any notification code.
        if (Below(2) == 0) c.lParam = reinterpret_cast<std::uint64_t>(targets_[AnyTarget()].hwnd);
        if (Below(2) == 0) c.wParam = (Below(0x10000) << 16) | (c.wParam & 0xFFFF);
        break;
      }
      case 10: {
        c.family = "colour_paint";
        c.target = AnyTarget();
        static const UINT kPaintMessages[] = {WM_CTLCOLORBTN,  WM_CTLCOLORSTATIC, WM_CTLCOLORLISTBOX,
                                              WM_CTLCOLOREDIT, WM_CTLCOLORDLG,   WM_CTLCOLORMSGBOX,
                                              WM_CTLCOLORSCROLLBAR, WM_ERASEBKGND, WM_PAINT,
                                              WM_PRINTCLIENT,  WM_SETREDRAW,     WM_SYNCPAINT};
        c.msg = kPaintMessages[Below(std::size(kPaintMessages))];
        if (Below(2) == 0) c.lParam = reinterpret_cast<std::uint64_t>(targets_[AnyTarget()].hwnd);
        break;
      }
      default: {
        c.family = "state";
        c.target = AnyTarget();
        static const UINT kStateMessages[] = {
            WM_NULL,          WM_SETFOCUS,      WM_KILLFOCUS,       WM_ACTIVATE,       WM_NCACTIVATE,
            WM_ACTIVATEAPP,   WM_ENABLE,        WM_CANCELMODE,      WM_GETTEXTLENGTH,  WM_GETFONT,
            WM_GETDLGCODE,    WM_QUERYENDSESSION, WM_ENDSESSION,    WM_SIZE,           WM_MOVE,
            WM_SYSCOLORCHANGE, WM_THEMECHANGED, WM_FONTCHANGE,      WM_TIMECHANGE,     WM_DISPLAYCHANGE,
            WM_UPDATEUISTATE, WM_CHANGEUISTATE, WM_QUERYUISTATE,    WM_INPUTLANGCHANGE, WM_APPCOMMAND,
            WM_HSCROLL,       WM_VSCROLL,       WM_GETICON,         WM_QUERYDRAGICON,  WM_QUERYOPEN,
            WM_PARENTNOTIFY,  WM_ENTERIDLE,     WM_ENTERSIZEMOVE,   WM_EXITSIZEMOVE,   WM_CHILDACTIVATE,
            WM_USERCHANGED};
        c.msg = kStateMessages[Below(std::size(kStateMessages))];
        // WM_GETDLGCODE's lParam points at a MSG; WM_ENDSESSION(TRUE) tells a program its session ends.
        if (c.msg == WM_GETDLGCODE) c.lParam = 0;
        if (c.msg == WM_ENDSESSION) c.wParam = 0;
        break;
      }
    }
    return c;
  }

 private:
  std::mt19937_64 random_;
  const std::vector<Target>& targets_;
};

// What another process can forge with a meaning: creation and destruction, notifications and colour
// queries naming someone's windows, focus and activation naming foreign windows, the own timer id.
class Forger {
 public:
  Forger(std::uint64_t seed, const std::vector<Target>& targets, const std::vector<HWND>& foreign)
      : any_(seed ^ 0x9E3779B97F4A7C15ULL, targets), targets_(targets), foreign_(foreign) {}

  Case Next() {
    Case c{};
    c.post = any_.Below(2) == 0;
    c.wParam = any_.Param();
    c.lParam = any_.Param();
    switch (any_.Below(11)) {
      case 0:
      case 1: {
        c.family = "creation";
        c.target = any_.AnyTarget();
        c.msg = any_.Below(2) == 0 ? WM_NCCREATE : WM_CREATE;
        c.creation = true;
        // Posting a pointer message is refused; a few find that out.
        c.post = any_.Below(8) == 0;
        break;
      }
      case 2:
      case 3: {
        c.family = "destruction";
        c.target = any_.AnyTarget();
        c.msg = any_.Below(2) == 0 ? WM_NCDESTROY : WM_DESTROY;
        break;
      }
      case 4:
      case 5: {
        c.family = "command_named";
        c.target = any_.Below(2) == 0 ? 0 : any_.TargetOf(Kind::GroupBox);
        c.msg = WM_COMMAND;
        static const std::uint64_t kCodes[] = {BN_CLICKED,   BN_DOUBLECLICKED, BN_SETFOCUS,  BN_KILLFOCUS,
                                               CBN_SELCHANGE, CBN_SELENDOK,    CBN_SELENDCANCEL, CBN_DROPDOWN,
                                               CBN_CLOSEUP,  CBN_SETFOCUS,     CBN_KILLFOCUS, 0xFFFF};
        const std::uint64_t code = any_.Below(4) == 0 ? any_.Below(0x10000) : kCodes[any_.Below(std::size(kCodes))];
        const std::uint64_t id = any_.Below(3) == 0 ? any_.Param() : targets_[any_.AnyTarget()].id;
        c.wParam = (code << 16) | (id & 0xFFFF);
        c.lParam = Named();
        break;
      }
      case 6: {
        c.family = "colour_named";
        c.target = any_.Below(2) == 0 ? 0 : any_.TargetOf(Kind::GroupBox);
        c.msg = static_cast<UINT>(WM_CTLCOLORMSGBOX + any_.Below(WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX + 1));
        c.lParam = Named();
        break;
      }
      case 7:
        if (any_.Below(40) == 0) {
          c.family = "readout_tick";
          c.target = IndexOf(kReadoutTimer);
          c.msg = WM_TIMER;
          c.wParam = kTimerId;
          c.lParam = 0;
          break;
        }
        [[fallthrough]];
      default: {
        c.family = "focus_foreign";
        c.target = any_.AnyTarget();
        static const UINT kFocusMessages[] = {WM_SETFOCUS,  WM_KILLFOCUS,     WM_ACTIVATE,
                                              WM_NCACTIVATE, WM_MOUSEACTIVATE, WM_ACTIVATEAPP};
        c.msg = kFocusMessages[any_.Below(std::size(kFocusMessages))];
        const std::uint64_t other = Foreign();
        switch (c.msg) {
          case WM_SETFOCUS:
          case WM_KILLFOCUS: c.wParam = any_.Below(4) == 0 ? Named() : other; break;
          case WM_ACTIVATE:
            c.wParam = (any_.Below(2) << 16) | any_.Below(3);  // WA_INACTIVE..WA_CLICKACTIVE, minimised or not
            c.lParam = other;
            break;
          case WM_NCACTIVATE:
            c.wParam = any_.Below(2);
            c.lParam = any_.Below(2) == 0 ? other : c.lParam;
            break;
          case WM_MOUSEACTIVATE: {
            static const std::int64_t kHits[] = {HTCLIENT, HTCAPTION, HTNOWHERE, HTERROR, HTTRANSPARENT};
            static const std::uint64_t kButtons[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MOUSEMOVE, 0};
            c.wParam = other;
            c.lParam = (kButtons[any_.Below(std::size(kButtons))] << 16) | (static_cast<std::uint64_t>(kHits[any_.Below(std::size(kHits))]) & 0xFFFF);
            break;
          }
          default:  // WM_ACTIVATEAPP: lParam is the other application's thread
            c.wParam = any_.Below(2);
            c.lParam = GetCurrentThreadId();
            break;
        }
        break;
      }
    }
    return c;
  }

 private:
  std::uint64_t Foreign() { return reinterpret_cast<std::uint64_t>(foreign_[any_.Below(foreign_.size())]); }
  // One of the program's windows or one of this process's.
  std::uint64_t Named() {
    return any_.Below(2) == 0 ? reinterpret_cast<std::uint64_t>(targets_[any_.AnyTarget()].hwnd) : Foreign();
  }
  std::size_t IndexOf(std::uint32_t id) {
    for (std::size_t i = 1; i < targets_.size(); ++i) {
      if (targets_[i].id == id) return i;
    }
    return any_.TargetOf(Kind::Timer);
  }

  Generator any_;
  const std::vector<Target>& targets_;
  const std::vector<HWND>& foreign_;
};

// Windows of this process for the foreign senders and focus owners: a top-level button and children
// numbered like the program's controls.
std::vector<HWND> ForeignWindows() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const HWND top = CreateWindowExW(0, L"BUTTON", L"qvhostile", WS_POPUP | BS_PUSHBUTTON, 0, 0, 40, 20, nullptr,
                                   nullptr, instance, nullptr);
  std::vector<HWND> windows{top};
  const struct {
    const wchar_t* className;
    std::uint32_t id;
    DWORD style;
  } kChildren[] = {{L"BUTTON", kButton1, BS_PUSHBUTTON},
                   {L"BUTTON", kButton5, BS_PUSHBUTTON},
                   {L"COMBOBOX", kCombo2, CBS_DROPDOWNLIST},
                   {L"STATIC", kLabel3, 0}};
  for (const auto& child : kChildren) {
    windows.push_back(CreateWindowExW(0, child.className, L"", WS_CHILD | child.style, 0, 0, 40, 20, top,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(child.id & 0xFFFF)),
                                      instance, nullptr));
  }
  windows.erase(std::remove(windows.begin(), windows.end(), nullptr), windows.end());
  return windows;
}

bool IsVirtualKey(const Case& c, std::initializer_list<std::uint64_t> keys) {
  return std::find(keys.begin(), keys.end(), c.wParam & 0xFFFF) != keys.end() ||
         std::find(keys.begin(), keys.end(), c.wParam) != keys.end();
}

// Why a generated case is not sent; nullptr when it may be.
const char* Excluded(const Case& c, const std::vector<Target>& targets) {
  const Target& t = targets[c.target];
  const std::uint32_t low = static_cast<std::uint32_t>(c.wParam);
  switch (c.msg) {
    case WM_TIMER:
    case 0x0118:
      if (t.id == kClickTimer && t.kind == Kind::Timer) return "tick of the click timer";
      break;
    case kLabelNotify:
      if (t.id == kLabel3 && t.kind == Kind::Label && (low == kF7Id || low == 0)) return "start notification";
      break;
    case WM_HOTKEY:
      if (t.kind == Kind::Main && (low == kF7Id || c.wParam == kF7Id)) return "F7 hot key";
      break;
    case WM_COMMAND:
      for (const Target& sender : targets) {
        if (reinterpret_cast<std::uint64_t>(sender.hwnd) == c.lParam && HIWORD(low) == BN_CLICKED &&
            (sender.id == kButton1 || sender.id == kButton5)) {
          return "start or exit button notification";
        }
      }
      break;
    case BM_CLICK:
      if (t.kind == Kind::PushButton && t.id != kButton2) return "start or exit button click";
      break;
    default:
      break;
  }
  const bool keyDown = c.msg == WM_KEYDOWN || c.msg == WM_SYSKEYDOWN;
  if (keyDown && c.post && IsVirtualKey(c, {VK_RETURN, VK_ESCAPE})) return "Enter or Esc through the loop";
  if ((c.msg == WM_SYSKEYDOWN || c.msg == WM_SYSKEYUP) &&
      IsVirtualKey(c, {VK_F4, VK_F10, VK_MENU, VK_LMENU, VK_RMENU, VK_SPACE, VK_RETURN, VK_ESCAPE})) {
    return "system menu or close key";
  }
  if ((c.msg == WM_KEYDOWN || c.msg == WM_KEYUP) && IsVirtualKey(c, {VK_F10, VK_MENU, VK_LMENU, VK_RMENU})) {
    return "menu key";
  }
  const bool buttonLike = t.kind == Kind::PushButton || t.kind == Kind::GroupBox || t.kind == Kind::Combo;
  if (buttonLike && (c.msg == WM_KEYDOWN || c.msg == WM_KEYUP) && IsVirtualKey(c, {VK_SPACE})) {
    return "Space presses a button";
  }
  const bool mouseButton = c.msg == WM_LBUTTONDOWN || c.msg == WM_LBUTTONUP || c.msg == WM_LBUTTONDBLCLK ||
                           c.msg == WM_RBUTTONDOWN || c.msg == WM_RBUTTONDBLCLK || c.msg == WM_MBUTTONDOWN ||
                           c.msg == WM_MBUTTONUP || c.msg == WM_XBUTTONDOWN || c.msg == WM_XBUTTONUP;
  if (buttonLike && mouseButton) return "mouse button on a control that takes the capture";
  return nullptr;
}

// Hexadecimal for the log, without JSON quotes.
std::string HexText(std::uint64_t value) {
  const std::string quoted = Hex(value);
  return quoted.substr(1, quoted.size() - 2);
}

int Usage() {
  std::fputs("usage: qvhostile <pid> <seed> <count> [--log FILE] [--only FIRST LAST]\n"
             "       qvhostile <pid> --foreign-writes\n",
             stderr);
  return 2;
}

bool Answers(HWND hwnd) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer) != 0;
}

bool Ended(HANDLE process, DWORD waitMs) { return process != nullptr && WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0; }

// Ends this process quietly, with the exception code: no crash debugger waits behind a dialog.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* info) {
  TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Child mode: creation messages whose lParam is a made-up pointer, to every window. The system reads
// the pointer here, so a fault ends this process and not the program; the exit code says how far it got.
int WildCreation(DWORD pid, std::uint64_t pointer) {
  SetUnhandledExceptionFilter(EndOnFault);
  const HWND main = FindMain(pid);
  if (main == nullptr) return 0xFF;
  int delivered = 0, refused = 0, hangs = 0;
  for (const Target& t : Targets(main)) {
    for (const UINT msg : {WM_NCCREATE, WM_CREATE}) {
      DWORD_PTR answer = 0;
      SetLastError(0);
      const LRESULT ok = SendMessageTimeoutW(t.hwnd, msg, 0, static_cast<LPARAM>(pointer), SMTO_NORMAL,
                                             kSendTimeoutMs, &answer);
      if (ok) ++delivered;
      else if (GetLastError() == ERROR_TIMEOUT) ++hangs;
      else ++refused;
    }
  }
  return delivered | (refused << 8) | (hangs << 16);
}

// Runs WildCreation in a child; what became of it as JSON.
std::string TryWildCreation(DWORD pid, std::uint64_t pointer) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" " + std::to_wstring(pid) + L" --wild-creation " +
                         std::to_wstring(pointer);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  Object out;
  out.Add("lparam", Hex(pointer));
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
    return out.Add("error", Num(GetLastError())).Str();
  }
  const bool ended = WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0;
  DWORD code = 0;
  if (!ended) TerminateProcess(child.hProcess, 1);
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  if (!ended) return out.Add("sender", QuoteUtf8("stuck")).Str();
  if (code >= 0x1000000) return out.Add("sender", QuoteUtf8("faulted")).Add("code", Hex(code)).Str();
  return out.Add("sender", QuoteUtf8("ran"))
      .Add("delivered", Num(code & 0xFF))
      .Add("refused", Num((code >> 8) & 0xFF))
      .Add("hangs", Num((code >> 16) & 0xFF))
      .Str();
}

// What another process may change in the program's windows, tried from here: properties, the window
// procedure, then the user-data slot the program keeps its objects in (last: it may be fatal).
int ForeignWrites(DWORD pid) {
  const HWND main = FindMain(pid);
  if (main == nullptr) return Fail("main window not found");
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  const std::vector<Target> targets = Targets(main);
  long slotsRead = 0, propsSet = 0, propsRead = 0, procRefused = 0, sameWrites = 0;
  DWORD procError = 0;
  for (const Target& t : targets) {
    if (GetWindowLongPtrW(t.hwnd, GWLP_USERDATA) != 0) ++slotsRead;
    if (SetPropA(t.hwnd, "QvHostile", reinterpret_cast<HANDLE>(0x5150))) ++propsSet;
    if (GetPropA(t.hwnd, "QvHostile") == reinterpret_cast<HANDLE>(0x5150)) ++propsRead;
  }
  const bool answersAfterProps = Answers(main);
  for (const Target& t : targets) RemovePropA(t.hwnd, "QvHostile");
  for (const Target& t : targets) {
    SetLastError(0);
    if (SetWindowLongPtrW(t.hwnd, GWLP_WNDPROC, 0x5150) == 0) {
      ++procRefused;
      procError = GetLastError();
    }
  }
  const bool answersAfterProc = !Ended(process, 0) && Answers(main);
  // The same value back into every slot: nothing changes even where the write arrives.
  for (const Target& t : targets) {
    const LONG_PTR slot = GetWindowLongPtrW(t.hwnd, GWLP_USERDATA);
    SetLastError(0);
    const LONG_PTR previous = SetWindowLongPtrW(t.hwnd, GWLP_USERDATA, slot);
    if (previous == slot && GetLastError() == 0) ++sameWrites;
  }
  const bool answersAfterSame = !Ended(process, 0) && Answers(main);
  // A made-up value into the main window's slot, then one message to it.
  const LONG_PTR mainSlot = GetWindowLongPtrW(main, GWLP_USERDATA);
  SetLastError(0);
  const LONG_PTR replaced = SetWindowLongPtrW(main, GWLP_USERDATA, 0x5150);
  const DWORD writeError = GetLastError();
  const LONG_PTR readBack = GetWindowLongPtrW(main, GWLP_USERDATA);
  const bool answersAfterWrite = Answers(main);
  const bool ended = Ended(process, 3000);
  DWORD exitCode = 0;
  if (ended) GetExitCodeProcess(process, &exitCode);
  // Put back what was there, in case the program lives on.
  if (!ended) SetWindowLongPtrW(main, GWLP_USERDATA, mainSlot);
  Object out;
  out.Add("windows", Num(static_cast<long long>(targets.size())))
      .Add("userdata_readable", Num(slotsRead))
      .Add("props_set", Num(propsSet))
      .Add("props_read_back", Num(propsRead))
      .Add("answers_after_props", Bool(answersAfterProps))
      .Add("wndproc_refused", Num(procRefused))
      .Add("wndproc_error", Num(procError))
      .Add("answers_after_wndproc", Bool(answersAfterProc))
      .Add("userdata_same_value_writes", Num(sameWrites))
      .Add("answers_after_same_value", Bool(answersAfterSame))
      .Add("userdata_write_returned", Hex(static_cast<std::uint64_t>(replaced)))
      .Add("userdata_write_error", Num(writeError))
      .Add("userdata_read_back", Hex(static_cast<std::uint64_t>(readBack)))
      .Add("answers_after_userdata", Bool(answersAfterWrite))
      .Add("program_ended", Bool(ended))
      .Add("program_exit_code", Hex(exitCode));
  Print(out.Str());
  if (process) CloseHandle(process);
  return 0;
}

// The command line of a barrage: <pid> <seed> <count> [--log FILE] [--only FIRST LAST].
struct BarrageOptions {
  DWORD pid = 0;
  std::uint64_t seed = 0;
  long count = 0;
  std::FILE* log = nullptr;
  // Only the messages numbered onlyFirst..onlyLast are delivered; the sequence stays the same.
  long onlyFirst = 0;
  long onlyLast = -1;
};

// False on bad use.
bool ParseBarrageOptions(const std::vector<std::wstring>& args, BarrageOptions& options) {
  if (args.size() < 3) return false;
  options.pid = static_cast<DWORD>(ParseNumber(args[0]));
  options.seed = ParseUnsigned(args[1]);
  options.count = static_cast<long>(ParseNumber(args[2]));
  options.onlyLast = options.count - 1;
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == L"--log" && i + 1 < args.size()) {
      options.log = _wfopen(args[++i].c_str(), L"w");
    } else if (args[i] == L"--only" && i + 2 < args.size()) {
      options.onlyFirst = static_cast<long>(ParseNumber(args[++i]));
      options.onlyLast = static_cast<long>(ParseNumber(args[++i]));
    } else {
      return false;
    }
  }
  return true;
}

// One seeded barrage against the program's windows, run in the phases that RunBarrage calls in order.
class Barrage {
 public:
  Barrage(const BarrageOptions& options, HWND main, HANDLE process)
      : options_(options),
        main_(main),
        process_(process),
        targets_(Targets(main)),
        foreign_(ForeignWindows()),
        generator_(options.seed, targets_),
        forger_(options.seed, targets_, foreign_),
        stream_(options.seed ^ 0xC2B2AE3D27D4EB4FULL),
        // Each is one click by design; the caller counts them on its target.
        clickTickAt_{options.count / 4, options.count / 2, 3 * options.count / 4} {
    for (std::size_t i = 1; i < targets_.size(); ++i) {
      if (targets_[i].id == kClickTimer && targets_[i].kind == Kind::Timer) clickTimer_ = i;
    }
    for (const Target& t : targets_) {
      if (t.kind == Kind::Combo && t.id == kCombo1) marker_ = t.hwnd;
    }
  }

  // The selections found here are put back at the end: the barrage may legally change them.
  // WM_SETREDRAW(TRUE) shows a window by contract; the hidden ones are hidden again at the end.
  void NoteWhatMayChange() {
    for (const Target& t : targets_) {
      visible_[t.hwnd] = (GetWindowLongPtrW(t.hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
      DWORD_PTR answer = 0;
      if (t.kind == Kind::Combo &&
          SendMessageTimeoutW(t.hwnd, CB_GETCURSEL, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &answer)) {
        selections_[t.hwnd] = static_cast<LRESULT>(answer);
      }
    }
  }

  // Every message of the sequence, a check after every kPingEvery of them and one after the last.
  void Deliver() {
    for (long i = 0; i < options_.count && alive_; ++i) {
      const Case c = NextCase(i);
      if (i < options_.onlyFirst || i > options_.onlyLast) continue;
      DeliverOne(i, c);
      if ((i + 1) % kPingEvery == 0 && !Ping()) {
        alive_ = false;
        failure_ = "no answer to WM_NULL after message " + std::to_string(i);
      }
    }
    if (alive_ && !Ping()) {
      alive_ = false;
      failure_ = "no answer to WM_NULL after the last message";
    }
  }

  // What the barrage may legally have left behind: selections, an open list, a pushed look, no redraw.
  void TidyUp() {
    if (!alive_) return;
    for (const Target& t : targets_) {
      DWORD_PTR answer = 0;
      if (t.kind == Kind::Combo) {
        SendMessageTimeoutW(t.hwnd, CB_GETCURSEL, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &answer);
        if (t.id == kCombo2) intervalLeft_ = static_cast<long>(static_cast<LRESULT>(answer));
        SendMessageTimeoutW(t.hwnd, CB_SHOWDROPDOWN, FALSE, 0, SMTO_NORMAL, kSendTimeoutMs, &answer);
      }
      if (t.kind == Kind::PushButton || t.kind == Kind::GroupBox) {
        SendMessageTimeoutW(t.hwnd, BM_SETSTATE, FALSE, 0, SMTO_NORMAL, kSendTimeoutMs, &answer);
      }
      SendMessageTimeoutW(t.hwnd, WM_CANCELMODE, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &answer);
      SendMessageTimeoutW(t.hwnd, WM_SETREDRAW, visible_[t.hwnd], 0, SMTO_NORMAL, kSendTimeoutMs, &answer);
    }
    RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    alive_ = Ping();
    if (!alive_ && failure_.empty()) failure_ = "no answer to WM_NULL after the clean-up";
  }

  // Made-up creation pointers, each from a child: a fault there must not end this run. Only after a
  // whole sequence.
  void TryWildCreations() {
    if (!alive_ || options_.onlyFirst != 0 || options_.onlyLast != options_.count - 1) return;
    for (const std::uint64_t pointer : {0ULL, 0xDEADBEE0ULL}) {
      wild_.push_back(TryWildCreation(options_.pid, pointer));
      if (!Ping()) {
        alive_ = false;
        if (failure_.empty()) failure_ = "no answer to WM_NULL after made-up creation pointers";
        break;
      }
    }
  }

  // After the last check, whose marker moves 组合框1: the selections found at the start, and no
  // windows of this process left.
  void PutBack() {
    for (const auto& [combo, selection] : selections_) {
      DWORD_PTR answer = 0;
      SendMessageTimeoutW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0, SMTO_NORMAL, kSendTimeoutMs,
                          &answer);
    }
    for (HWND window : foreign_) DestroyWindow(window);
  }

  // Prints the JSON line; returns the exit status.
  int Report() const {
    const auto counts = [](const std::map<std::string, long>& named) {
      Object object;
      for (const auto& [name, n] : named) object.Add(name, Num(n));
      return object.Str();
    };
    Object out;
    out.Add("seed", Num(static_cast<long long>(options_.seed)))
        .Add("messages", Num(sent_ + posted_))
        .Add("sent", Num(sent_))
        .Add("posted", Num(posted_))
        .Add("post_refused", Num(postRefused_))
        .Add("send_refused", Num(sendRefused_))
        .Add("send_refused_slowest_ms", Real(refusedSlowestMs_))
        .Add("send_timeouts", Num(sendTimeouts_))
        .Add("send_timeout_ms", Num(kSendTimeoutMs))
        .Add("creations_sent", Num(creationsSent_))
        .Add("click_ticks", Num(clickTicks_))
        .Add("readout_ticks", Num(readoutTicks_))
        .Add("foreign_windows", Num(static_cast<long long>(foreign_.size())))
        .Add("wild_creation", Array(wild_))
        .Add("pings", Num(pings_))
        .Add("ping_failures", Num(pingFailures_))
        .Add("ping_worst_ms", Real(pingWorstMs_))
        .Add("alive", Bool(alive_))
        .Add("targets", Num(static_cast<long long>(targets_.size())))
        .Add("interval_selection_left", Num(intervalLeft_))
        .Add("families", counts(families_))
        .Add("excluded", counts(exclusions_));
    if (!failure_.empty()) {
      std::vector<std::string> quoted;
      for (const std::string& line : recent_) quoted.push_back(QuoteUtf8(line));
      out.Add("failure", QuoteUtf8(failure_)).Add("recent", Array(quoted));
    }
    Print(out.Str());
    return alive_ && sendTimeouts_ == 0 && pingFailures_ == 0 ? 0 : 1;
  }

 private:
  // Message `index` of the sequence: from one of the two streams, past the excluded ones, or a tick
  // of the click timer at its fixed places.
  Case NextCase(long index) {
    const bool forged = (stream_() & 1) != 0;
    auto next = [&]() { return forged ? forger_.Next() : generator_.Next(); };
    Case c = next();
    while (const char* reason = Excluded(c, targets_)) {
      ++exclusions_[reason];
      c = next();
    }
    if (clickTimer_ != 0 &&
        std::find(std::begin(clickTickAt_), std::end(clickTickAt_), index) != std::end(clickTickAt_)) {
      c = Case{"click_tick", clickTimer_, WM_TIMER, kTimerId, 0, false};
    }
    return c;
  }

  void DeliverOne(long index, const Case& c) {
    if (c.msg == WM_TIMER || c.msg == 0x0118) {
      if (targets_[c.target].id == kClickTimer && targets_[c.target].kind == Kind::Timer) ++clickTicks_;
      if (targets_[c.target].id == kReadoutTimer && targets_[c.target].kind == Kind::Timer) ++readoutTicks_;
    }
    // Made-up creation data in a structure of this process: the system copies it across.
    CREATESTRUCTW creation{};
    if (c.creation) {
      creation.lpCreateParams = reinterpret_cast<LPVOID>(c.lParam);
      creation.hInstance = reinterpret_cast<HINSTANCE>(c.wParam);
      creation.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(targets_[c.target].id));
      creation.hwndParent = targets_[c.target ? 0 : 1 % targets_.size()].hwnd;
      creation.cx = static_cast<int>(c.wParam);
      creation.cy = static_cast<int>(c.lParam >> 7);
      creation.style = static_cast<LONG>(c.lParam >> 11);
      creation.lpszName = (c.wParam & 1) ? L"qvhostile" : MAKEINTRESOURCEW(c.wParam & 0xFFFF);
      creation.lpszClass = (c.lParam & 1) ? L"QuorvinMainWindow" : MAKEINTRESOURCEW(0xC000 | (c.lParam & 0x3FFF));
      creation.dwExStyle = static_cast<DWORD>(c.wParam >> 3);
    }
    if (std::string_view(c.family) == "click_tick" && marker_ != nullptr) {
      // A tick clicks the kind 组合框1 shows then; with nothing posted left, put back the one found at
      // the start so that the caller knows how many presses a tick makes.
      if (!Ping()) alive_ = false;
      DWORD_PTR answer = 0;
      SendMessageTimeoutW(marker_, CB_SETCURSEL, static_cast<WPARAM>(selections_[marker_]), 0, SMTO_NORMAL,
                          kSendTimeoutMs, &answer);
    }
    const LPARAM lParam = c.creation ? reinterpret_cast<LPARAM>(&creation) : static_cast<LPARAM>(c.lParam);
    ++families_[c.family];
    const HWND hwnd = targets_[c.target].hwnd;
    const std::string text = Describe(index, c);
    recent_.push_back(text);
    if (recent_.size() > kPingEvery) recent_.erase(recent_.begin());
    if (c.post) {
      ++posted_;
      const bool ok = PostMessageW(hwnd, c.msg, static_cast<WPARAM>(c.wParam), lParam);
      if (!ok) ++postRefused_;
      if (options_.log) std::fprintf(options_.log, "%s%s\n", text.c_str(), ok ? "" : " -> refused");
      return;
    }
    ++sent_;
    if (c.creation) ++creationsSent_;
    DWORD_PTR answer = 0;
    SetLastError(0);
    const double t0 = NowMs();
    const LRESULT ok = SendMessageTimeoutW(hwnd, c.msg, static_cast<WPARAM>(c.wParam), lParam, SMTO_NORMAL,
                                           kSendTimeoutMs, &answer);
    const DWORD error = GetLastError();
    const double tookMs = NowMs() - t0;
    // Wine refuses some messages between processes outright (the WM_CTLCOLOR family); a send that
    // waited out its time means the program did not answer.
    if (ok == 0 && (error == ERROR_TIMEOUT || tookMs >= kSendTimeoutMs)) {
      ++sendTimeouts_;
      if (failure_.empty()) failure_ = "send timed out: " + text;
      // A crashed or hung program would make every later send wait out its timeout.
      if (!Ping()) alive_ = false;
    } else if (ok == 0) {
      ++sendRefused_;
      refusedSlowestMs_ = std::max(refusedSlowestMs_, tookMs);
    }
    if (options_.log) {
      std::fprintf(options_.log, "%s -> %s\n", text.c_str(),
                   ok ? HexText(answer).c_str() : (error == ERROR_TIMEOUT ? "timeout" : "refused"));
    }
  }

  std::string Describe(long index, const Case& c) const {
    char line[200];
    const std::string window = HexText(reinterpret_cast<std::uint64_t>(targets_[c.target].hwnd));
    std::snprintf(line, sizeof(line), "%ld %s %s target=%s(id 0x%x) msg=0x%x wParam=%s lParam=%s", index,
                  c.post ? "post" : "send", c.family, window.c_str(), targets_[c.target].id, c.msg,
                  HexText(c.wParam).c_str(), HexText(c.lParam).c_str());
    return std::string(line);
  }

  // A sent message is answered ahead of waiting posted ones; to know that everything posted so far
  // has been handled, post a selection to 组合框1 and wait until the combo box shows it.
  bool Drained() const {
    if (marker_ == nullptr) return true;
    DWORD_PTR current = 0;
    if (!SendMessageTimeoutW(marker_, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &current)) return false;
    const WPARAM wanted = static_cast<LRESULT>(current) == 1 ? 2 : 1;
    if (!PostMessageW(marker_, CB_SETCURSEL, wanted, 0)) return false;
    const double deadline = NowMs() + 5000;
    while (NowMs() < deadline) {
      if (!SendMessageTimeoutW(marker_, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &current)) return false;
      if (current == wanted) return true;
      Sleep(1);
    }
    return false;
  }

  // A WM_NULL round trip and the posted messages drained; false when either failed or the window or
  // the process is gone.
  bool Ping() {
    DWORD_PTR answer = 0;
    const double t0 = NowMs();
    const LRESULT ok = SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer);
    const bool caughtUp = ok != 0 && Drained();
    pingWorstMs_ = std::max(pingWorstMs_, NowMs() - t0);
    ++pings_;
    if (!caughtUp) ++pingFailures_;
    const bool processAlive = process_ == nullptr || WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
    return caughtUp && IsWindow(main_) && processAlive;
  }

  const BarrageOptions& options_;
  const HWND main_;
  const HANDLE process_;
  const std::vector<Target> targets_;
  const std::vector<HWND> foreign_;
  Generator generator_;
  Forger forger_;
  std::mt19937_64 stream_;
  const long clickTickAt_[3];
  std::size_t clickTimer_ = 0;
  HWND marker_ = nullptr;

  std::map<HWND, LRESULT> selections_;
  std::map<HWND, bool> visible_;
  std::map<std::string, long> families_;
  std::map<std::string, long> exclusions_;
  long clickTicks_ = 0, readoutTicks_ = 0, creationsSent_ = 0;
  long sent_ = 0, posted_ = 0, postRefused_ = 0, sendRefused_ = 0, sendTimeouts_ = 0, pings_ = 0, pingFailures_ = 0;
  double refusedSlowestMs_ = 0;
  double pingWorstMs_ = 0;
  bool alive_ = true;
  std::string failure_;
  std::vector<std::string> recent_;
  long intervalLeft_ = -99;
  std::vector<std::string> wild_;
};

int RunBarrage(const std::vector<std::wstring>& args) {
  BarrageOptions options;
  if (!ParseBarrageOptions(args, options)) return Usage();
  const HWND main = FindMain(options.pid);
  if (main == nullptr) return Fail("main window not found");
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, options.pid);
  Barrage barrage(options, main, process);
  barrage.NoteWhatMayChange();
  barrage.Deliver();
  barrage.TidyUp();
  barrage.TryWildCreations();
  barrage.PutBack();
  if (options.log) std::fclose(options.log);
  const int status = barrage.Report();
  if (process) CloseHandle(process);
  return status;
}

}  // namespace

int main() {
  const std::vector<std::wstring> args = Arguments();
  if (args.size() == 2 && args[1] == L"--foreign-writes") return ForeignWrites(static_cast<DWORD>(ParseNumber(args[0])));
  if (args.size() == 3 && args[1] == L"--wild-creation") {
    return WildCreation(static_cast<DWORD>(ParseNumber(args[0])), ParseUnsigned(args[2]));
  }
  return RunBarrage(args);
}
