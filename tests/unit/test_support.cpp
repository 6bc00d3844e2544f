#include "test_support.h"

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <utility>

#include "app/shell.h"
#include "platform/platform.h"
#include "ui/main_window.h"

namespace qvtest {

namespace {

constexpr char kRecorderClass[] = "QvUnitRecorder";

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReceivedLog().push_back({window, message, wParam, lParam});
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void RegisterRecorderClass() {
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = RecorderProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kRecorderClass;
    return ::RegisterClassExA(&windowClass) != 0;
  }();
  (void)registered;
}

// ---- recording seams ----

struct SeamState {
  std::vector<SeamCall> calls;
  std::vector<RecordingSeams::Answer> answers{{{123, 456}, TRUE}};
  std::size_t queries = 0;
  bool installed = false;
  qv::platform::Seams originals{};
};

SeamState& State() {
  static SeamState state;
  return state;
}

BOOL WINAPI RecordCursorQuery(LPPOINT point) {
  SeamState& state = State();
  state.calls.push_back(QueryCall());
  const std::size_t index = state.queries < state.answers.size() ? state.queries : state.answers.size() - 1;
  ++state.queries;
  const RecordingSeams::Answer& answer = state.answers[index];
  if (answer.ok) *point = answer.point;
  return answer.ok;
}

BOOL WINAPI RecordCursorMove(int x, int y) {
  State().calls.push_back(MoveCall(x, y));
  return TRUE;
}

void WINAPI RecordButton(DWORD flag, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extra) {
  SeamCall call{SeamCall::Button};
  call.flag = flag;
  call.x = static_cast<std::int32_t>(dx);
  call.y = static_cast<std::int32_t>(dy);
  call.data = data;
  call.extra = extra;
  State().calls.push_back(call);
}

void* RecordAllocate(std::size_t bytes) {
  State().calls.push_back(AllocateCall(bytes));
  // The program gives its blocks back with std::free.
  return std::malloc(bytes);
}

}  // namespace

double NowMs() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency);
}

bool PumpUntil(double ms, const std::function<bool()>& done, const std::function<void(const MSG&)>& observe) {
  const double deadline = NowMs() + ms;
  for (;;) {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // Not ours to take: leave it for whoever drains the queue.
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return done ? done() : false;
      }
      if (observe) observe(message);
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
      if (done && done()) return true;
    }
    if (done && done()) return true;
    const double left = deadline - NowMs();
    if (left <= 0) return done ? done() : false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left) + 1, QS_ALLINPUT);
  }
}

void PumpFor(double ms, const std::function<void(const MSG&)>& observe) { PumpUntil(ms, {}, observe); }

std::vector<Received>& ReceivedLog() {
  static std::vector<Received> log;
  return log;
}

std::vector<Received> ReceivedBy(HWND window, UINT message) {
  std::vector<Received> found;
  for (const Received& entry : ReceivedLog()) {
    if (entry.window == window && entry.message == message) found.push_back(entry);
  }
  return found;
}

RecordingWindow::RecordingWindow(DWORD style, int x, int y, int width, int height, DWORD exStyle) {
  RegisterRecorderClass();
  hwnd_ = ::CreateWindowExA(exStyle, kRecorderClass, "qv unit test", style, x, y, width, height, nullptr, nullptr,
                            ::GetModuleHandleA(nullptr), nullptr);
}

RecordingWindow::~RecordingWindow() { Destroy(); }

void RecordingWindow::Destroy() {
  if (hwnd_ != nullptr && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

WNDPROC RecordingWindow::ClassProcedure() { return RecorderProc; }

std::string Describe(const SeamCall& call) {
  std::ostringstream out;
  switch (call.kind) {
    case SeamCall::Query:
      out << "GetCursorPos";
      break;
    case SeamCall::Move:
      out << "SetCursorPos(" << call.x << ", " << call.y << ")";
      break;
    case SeamCall::Button:
      out << "mouse_event(0x" << std::hex << call.flag << std::dec << ", " << call.x << ", " << call.y << ", "
          << call.data << ", " << call.extra << ")";
      break;
    case SeamCall::Allocate:
      out << "allocate(" << call.bytes << ")";
      break;
  }
  return out.str();
}

void PrintTo(const SeamCall& call, std::ostream* out) { *out << Describe(call); }

SeamCall QueryCall() { return SeamCall{SeamCall::Query}; }

SeamCall MoveCall(std::int32_t x, std::int32_t y) {
  SeamCall call{SeamCall::Move};
  call.x = x;
  call.y = y;
  return call;
}

SeamCall ButtonCall(DWORD flag, std::int32_t dx, std::int32_t dy) {
  SeamCall call{SeamCall::Button};
  call.flag = flag;
  call.x = dx;
  call.y = dy;
  return call;
}

SeamCall AllocateCall(std::size_t bytes) {
  SeamCall call{SeamCall::Allocate};
  call.bytes = bytes;
  return call;
}

RecordingSeams::RecordingSeams() {
  SeamState& state = State();
  qv::platform::Seams& seams = qv::platform::TestSeams();
  state.originals = seams;
  state.installed = true;
  seams.getCursorPos = RecordCursorQuery;
  seams.setCursorPos = RecordCursorMove;
  seams.mouseEvent = RecordButton;
  seams.allocate = RecordAllocate;
  AnswerQueries({{{123, 456}, TRUE}});
}

RecordingSeams::~RecordingSeams() {
  SeamState& state = State();
  qv::platform::TestSeams() = state.originals;
  state.installed = false;
  state.calls.clear();
}

void RecordingSeams::AnswerQueries(std::vector<Answer> answers) {
  SeamState& state = State();
  state.answers = std::move(answers);
  if (state.answers.empty()) state.answers.push_back({{0, 0}, TRUE});
  Clear();
}

void RecordingSeams::Clear() {
  State().calls.clear();
  State().queries = 0;
}

const std::vector<SeamCall>& RecordingSeams::calls() const { return State().calls; }

std::vector<SeamCall> RecordingSeams::CallsOf(SeamCall::Kind kind) const {
  std::vector<SeamCall> found;
  for (const SeamCall& call : State().calls) {
    if (call.kind == kind) found.push_back(call);
  }
  return found;
}

// ---- MainWindow fixture ----

void DestroyMainWindowAndDrain() {
  qv::MainWindow* window = qv::CurrentMainWindow();
  if (window != nullptr && window->hwnd() != nullptr && ::IsWindow(window->hwnd())) {
    ::DestroyWindow(window->hwnd());
  }
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

void MainWindowTest::SetUp() {
  ReceivedLog().clear();
  ASSERT_TRUE(qv::BuildMainWindow());
  ASSERT_NE(qv::CurrentMainWindow(), nullptr);
  ASSERT_TRUE(::IsWindow(MainHandle()));
}

void MainWindowTest::TearDown() {
  DestroyMainWindowAndDrain();
  ReceivedLog().clear();
}

qv::MainWindow& MainWindowTest::Main() const { return *qv::CurrentMainWindow(); }

HWND MainWindowTest::MainHandle() const { return Main().hwnd(); }

HWND MainWindowTest::Handle(qv::ControlNumber control) const {
  const qv::Control* found = Main().FindControl(control);
  return found != nullptr ? found->hwnd() : nullptr;
}

qv::TimerElement& MainWindowTest::Timer(qv::ControlNumber control) const {
  qv::TimerElement* timer = Main().Find<qv::TimerElement>(control);
  if (timer == nullptr) std::abort();
  return *timer;
}

qv::Label& MainWindowTest::LabelOf(qv::ControlNumber control) const {
  qv::Label* label = Main().Find<qv::Label>(control);
  if (label == nullptr) std::abort();
  return *label;
}

void MainWindowTest::Select(qv::ControlNumber combo, int index) const {
  ::SendMessageA(Handle(combo), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int MainWindowTest::SelectionOf(qv::ControlNumber combo) const {
  return static_cast<int>(::SendMessageA(Handle(combo), CB_GETCURSEL, 0, 0));
}

std::int32_t MainWindowTest::ClickInterval() const { return Timer(qv::ctl::时钟1).ReadIntervalMs(); }

std::string WindowText(HWND window) {
  char text[256] = {};
  ::GetWindowTextA(window, text, sizeof(text));
  return text;
}

std::string ClassNameOf(HWND window) {
  char name[128] = {};
  ::GetClassNameA(window, name, sizeof(name));
  return name;
}

}  // namespace qvtest
