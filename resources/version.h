// The program's version and name, written once for the resource script and the code.
#pragma once

#define QV_VERSION_MAJOR 1
#define QV_VERSION_MINOR 0
#define QV_VERSION_PATCH 0
#define QV_VERSION_BUILD 0

#define QV_STRINGIZE_(x) #x
#define QV_STRINGIZE(x) QV_STRINGIZE_(x)

// Resource scripts need the comma form as plain tokens and the text form as a literal.
#define QV_VERSION_COMMAS QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_PATCH, QV_VERSION_BUILD
#define QV_VERSION_TEXT                                                                         \
  QV_STRINGIZE(QV_VERSION_MAJOR) "." QV_STRINGIZE(QV_VERSION_MINOR) "." QV_STRINGIZE(QV_VERSION_PATCH) "." \
  QV_STRINGIZE(QV_VERSION_BUILD)

#define QV_PRODUCT_NAME "Quorvin鼠标点击器"
// The window caption: the name and the short version, "Quorvin鼠标点击器v1.0".
#define QV_CAPTION QV_PRODUCT_NAME "v" QV_STRINGIZE(QV_VERSION_MAJOR) "." QV_STRINGIZE(QV_VERSION_MINOR)
