// The writing half of byte_reader.h: 32-bit little-endian integers and
// strings (a length, then the bytes), stored at a cursor or appended to a
// block being built.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Stores `value` at out[0, 4) and returns the byte after it.
inline unsigned char* StoreLittleEndian32(unsigned char* out, uint32_t value) {
  out[0] = static_cast<unsigned char>(value);
  out[1] = static_cast<unsigned char>(value >> 8);
  out[2] = static_cast<unsigned char>(value >> 16);
  out[3] = static_cast<unsigned char>(value >> 24);
  return out + 4;
}

inline void PutInt32(std::string* out, uint32_t value) {
  unsigned char b[4];
  StoreLittleEndian32(b, value);
  out->append(reinterpret_cast<const char*>(b), 4);
}

inline void PutText(std::string* out, const std::string& text) {
  PutInt32(out, static_cast<uint32_t>(text.size()));
  out->append(text);
}

inline void PutString(std::string* out, const char* text) {
  size_t length = strlen(text);
  PutInt32(out, static_cast<uint32_t>(length));
  out->append(text, length);
}
