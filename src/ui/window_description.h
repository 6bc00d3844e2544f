// What MainWindow and its fifteen controls are when the program starts.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

#include "events/ids.h"

namespace qv {

enum class ControlKind { Label, GroupBox, PushButton, ComboBox, Timer };

struct FontDescription {
  const char* face = nullptr;  // null: the stock DEFAULT_GUI_FONT
  int height = 0;              // character height in pixels
};

enum class SysColour : int { None = -1, ButtonFace = COLOR_BTNFACE };

struct ControlDescription {
  const char* name;
  ControlKind kind;
  ControlNumber number;
  ControlNumber parent;  // kMainWindowControl for MainWindow itself
  int left, top, width, height;
  bool visible;
  bool tabStop;
  const char* caption;
  FontDescription font;
  COLORREF textColour;
  bool wordWrap;  // labels: break lines from the top; otherwise one line, vertically centred
  bool raised;    // labels: a white copy one pixel right and down behind the text
  std::array<const char*, 4> items;
  int selection;
  std::int32_t intervalMs;
  int tabOrder;  // sorts the focus order; ties keep reverse control order
};

struct WindowDescription {
  WindowNumber number;
  ControlNumber controlNumber;
  const char* caption;
  int outerWidth;
  int outerHeight;
  DWORD style;
  DWORD classStyle;
  bool escCloses;
  bool enterMovesFocus;
};

inline constexpr int kComboCreateHeight = 160;

const WindowDescription& MainWindowDescription();
// In control order: the order that fixes stacking, creation and the Enter rule.
std::span<const ControlDescription> ControlDescriptions();

}  // namespace qv
