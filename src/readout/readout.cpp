#include "readout/readout.h"

#include <cstring>

#include "app/shell.h"
#include "clicker/clicker.h"
#include "platform/platform.h"
#include "ui/main_window.h"

namespace qv {

namespace {

char* NewText(std::size_t bytes) {
  auto* text = static_cast<char*>(platform::Allocate(bytes));
  if (text == nullptr) {
    char message[64];
    ::wsprintfA(message, "分配 %d 字节内存失败!", static_cast<int>(bytes));
    FatalError(message);
  }
  return text;
}

char* DecimalText(std::int32_t value) {
  char digits[16];
  const int length = ::wsprintfA(digits, "%d", static_cast<int>(value));
  char* text = NewText(static_cast<std::size_t>(length) + 1);
  std::memcpy(text, digits, static_cast<std::size_t>(length) + 1);
  return text;
}

char* JoinedText(const char* first, const char* separator, const char* second) {
  const std::size_t firstLength = std::strlen(first);
  const std::size_t separatorLength = std::strlen(separator);
  const std::size_t secondLength = std::strlen(second);
  char* text = NewText(firstLength + separatorLength + secondLength + 1);
  std::memcpy(text, first, firstLength);
  std::memcpy(text + firstLength, separator, separatorLength);
  std::memcpy(text + firstLength + separatorLength, second, secondLength);
  text[firstLength + separatorLength + secondLength] = '\0';
  return text;
}

void WriteReadoutCaption(const char* text) {
  const MainWindow* window = CurrentMainWindow();
  if (Label* label = window != nullptr ? window->Find<Label>(ctl::标签6) : nullptr) label->SetCaption(text);
}

// Joins "x,y" and releases the two parts.
char* JoinCoordinates(char* xText, char* yText) {
  char* text = JoinedText(xText, ",", yText);
  platform::Release(xText);
  platform::Release(yText);
  return text;
}

}  // namespace

char* ReadoutText(std::int32_t x, std::int32_t y) {
  char* xText = DecimalText(x);
  char* yText = DecimalText(y);
  return JoinCoordinates(xText, yText);
}

void ReadoutTick() {
  // x is queried and converted before y is queried.
  char* xText = DecimalText(CursorX());
  char* yText = DecimalText(CursorY());
  char* text = JoinCoordinates(xText, yText);
  WriteReadoutCaption(text);
  platform::Release(text);
}

}  // namespace qv
