#include "platform/text.h"

namespace qv {

std::size_t WidenText(const char* text, wchar_t* out, std::size_t capacity) {
  if (capacity == 0) return 0;
  out[0] = L'\0';
  if (text == nullptr) return 0;
  // Every character of code page 936 is one UTF-16 unit: cutting at a character boundary after
  // capacity - 1 characters always fits.
  const char* end = text;
  for (std::size_t count = 0; *end != '\0' && count + 1 < capacity; ++count) {
    end = ::CharNextExA(static_cast<WORD>(kTextCodePage), end, 0);
  }
  const int bytes = static_cast<int>(end - text);
  if (bytes == 0) return 0;
  const int length = ::MultiByteToWideChar(kTextCodePage, 0, text, bytes, out, static_cast<int>(capacity - 1));
  const std::size_t written = length > 0 ? static_cast<std::size_t>(length) : 0;
  out[written] = L'\0';
  return written;
}

}  // namespace qv
