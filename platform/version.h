// The product's version, written once: the About text, the release
// package's name (tools/package reads the two numbers here) and the
// settings file's version word come from it.
#pragma once

#define KELVANE_VERSION_MAJOR 1
#define KELVANE_VERSION_MINOR 5

#define KELVANE_STRINGIZE_(x) #x
#define KELVANE_STRINGIZE(x) KELVANE_STRINGIZE_(x)
// "1.5"; the resource compiler joins the pieces as the C++ compiler does.
#define KELVANE_VERSION_TEXT KELVANE_STRINGIZE(KELVANE_VERSION_MAJOR) "." KELVANE_STRINGIZE(KELVANE_VERSION_MINOR)

// The version word the settings file is written with: the major version
// from bit 16 up, the minor in bits 12 to 15 (0x15000 for 1.5), as every
// release before wrote its own.
#define KELVANE_SETTINGS_VERSION ((KELVANE_VERSION_MAJOR << 16) | (KELVANE_VERSION_MINOR << 12))
