// The writing half of byte_reader.h: the settings file's 32-bit
// little-endian integers and its strings (a length, then the bytes),
// appended to a block being built.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

inline void PutInt32(std::string* out, uint32_t value) {
  char b[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
               static_cast<char>(value >> 24)};
  out->append(b, 4);
}

inline void PutString(std::string* out, const char* text) {
  size_t length = strlen(text);
  PutInt32(out, static_cast<uint32_t>(length));
  out->append(text, length);
}
