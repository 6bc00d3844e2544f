// What a window shows, read back pixel by pixel in this process, and texts drawn for comparison.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace qvtest {

// The description of a 32-bit picture stored from the top row down, as GDI takes it.
BITMAPINFO TopDown32(int width, int height);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // row by row from the top

  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  bool Has(int x, int y, COLORREF colour) const {
    return x >= 0 && y >= 0 && x < width && y < height && At(x, y) == colour;
  }
  int Count(COLORREF colour) const;
  // The colours it holds, each once.
  std::vector<COLORREF> Colours() const;
  // Rows of characters: '#' for the colour, '.' for anything else; for failure messages.
  std::string Sketch(COLORREF colour) const;
};

// The pixels for which ink holds in black, all others white.
Picture Mask(const Picture& picture, const std::function<bool(COLORREF)>& ink);

// The smallest rectangle around every pixel of one colour; empty when there is none.
struct Bounds {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool empty() const { return right <= left || bottom <= top; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
Bounds BoundsOf(const Picture& picture, COLORREF colour);

// Whether the pixels of colour a in one picture and of colour b in the other form the same shape,
// wherever each stands.
bool SameShape(const Picture& one, COLORREF a, const Picture& other, COLORREF b);

// The client area of a shown window as it stands now (the window's own surface).
Picture Capture(HWND window);

// Paints the window and everything inside it now.
void RepaintNow(HWND window);

// A font made from a face, a character height in pixels and a weight, with the default character set.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL);

// The same through the wide functions, as the program's Unicode windows draw: independent of the
// system's code page.
HFONT MakeFont(const wchar_t* face, int height, int weight = FW_NORMAL);
// The width and height of text on one line in that font.
SIZE TextExtent(HFONT font, const std::wstring& text);
Picture DrawnText(HFONT font, const std::wstring& text, COLORREF ink, COLORREF paper);

// text drawn in ink on paper with its cell's top-left corner at 0,0, in a picture wide and tall
// enough for it; a narrow text is read in the system's code page, as the narrow functions read it.
Picture DrawnText(HFONT font, const std::string& text, COLORREF ink, COLORREF paper);
// The height of one line of text in that font.
int LineHeight(HFONT font);

}  // namespace qvtest
