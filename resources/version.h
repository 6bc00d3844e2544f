// The program's version, shared by the resource script and the code.
#pragma once

#define QV_VERSION_MAJOR 1
#define QV_VERSION_MINOR 0
#define QV_VERSION_PATCH 0
#define QV_VERSION_BUILD 0

// Resource scripts need the comma form as plain tokens and the text form as a literal.
#define QV_VERSION_COMMAS 1, 0, 0, 0
#define QV_VERSION_TEXT "1.0.0.0"
