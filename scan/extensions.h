// The extensions the scanners look for, compared at a '.' with ASCII case
// folded. Each test reads the '.' and the three bytes after it.
#pragma once

#include <cstdint>

#include "platform/ascii_case.h"

// The three bytes after the '.', folded, in one value.
inline uint32_t FoldedExtension(const unsigned char* dot) {
  return static_cast<uint32_t>(FoldAscii(dot[1])) | static_cast<uint32_t>(FoldAscii(dot[2])) << 8 |
         static_cast<uint32_t>(FoldAscii(dot[3])) << 16;
}

constexpr uint32_t Extension(const char (&text)[4]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 16;
}

inline bool IsSoundExtension(const unsigned char* dot) {
  uint32_t e = FoldedExtension(dot);
  return e == Extension("wav") || e == Extension("mp3");
}

inline bool IsTextureExtension(const unsigned char* dot) {
  uint32_t e = FoldedExtension(dot);
  return e == Extension("tga") || e == Extension("bmp") || e == Extension("dds");
}

// ".kf": only the two bytes after the '.' count.
inline bool IsAnimationExtension(const unsigned char* dot) {
  return FoldAscii(dot[1]) == 'k' && FoldAscii(dot[2]) == 'f';
}

// What a plugin names: meshes, images and sounds.
inline bool IsPluginExtension(const unsigned char* dot) {
  uint32_t e = FoldedExtension(dot);
  return e == Extension("nif") || e == Extension("tga") || e == Extension("bmp") || e == Extension("dds") ||
         e == Extension("wav") || e == Extension("mp3");
}
