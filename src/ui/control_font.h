// A control's font, made from its row's font description.
#pragma once

#include <windows.h>

#include "ui/window_description.h"

namespace qv {

// The stock font stands for a row without a face of its own and is never deleted.
class ControlFont {
 public:
  ControlFont() = default;
  ~ControlFont();
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;
  void Make(const FontDescription& description);
  HFONT handle() const { return font_ ? font_ : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

 private:
  HFONT font_ = nullptr;
};

}  // namespace qv
