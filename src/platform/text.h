// The program's texts on screen: compiled as code page 936, shown through the wide functions.
#pragma once

#include <windows.h>

#include <cstddef>

namespace qv {

// The code page the program's narrow texts are written in (-fexec-charset=GBK). Named here, never
// the system's: a narrow text read in the system's code page is garbage on every non-Chinese system.
inline constexpr UINT kTextCodePage = 936;

// Fills out with text converted from code page 936, cut to fit and always terminated; a null text
// counts as empty. Returns the number of characters written before the terminator.
std::size_t WidenText(const char* text, wchar_t* out, std::size_t capacity);

// A text converted once from code page 936, held without a heap.
template <std::size_t Capacity>
class WideText {
 public:
  WideText() = default;
  explicit WideText(const char* text) { Assign(text); }
  void Assign(const char* text) { length_ = WidenText(text, text_, Capacity); }
  const wchar_t* c_str() const { return text_; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }

 private:
  wchar_t text_[Capacity] = {};
  std::size_t length_ = 0;
};

}  // namespace qv
