#include "ui/control_font.h"

#include "platform/text.h"

namespace qv {

ControlFont::~ControlFont() {
  if (font_) ::DeleteObject(font_);
}

void ControlFont::Make(const FontDescription& description) {
  if (description.face == nullptr || font_ != nullptr) return;
  LOGFONTW logFont{};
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

}  // namespace qv
