// A bounds-checked reader over a block of bytes. Every read that would run
// past the end fails and leaves the reader failed; nothing beyond the
// block is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The settings file's integers: 32 bits, little-endian, whatever the host.
inline uint32_t LoadLittleEndian32(const unsigned char* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

struct ByteReader {
  const unsigned char* data;
  size_t length;
  size_t position = 0;
  bool ok = true;

  ByteReader(const unsigned char* bytes, size_t size) : data(bytes), length(size) {}

  size_t Remaining() const { return length - position; }

  bool ReadBytes(void* out, size_t count) {
    if (!ok || count > Remaining()) return ok = false;
    memcpy(out, data + position, count);
    position += count;
    return true;
  }

  // `count` bytes into `out`, which has room for them and the NUL put after.
  bool ReadText(char* out, size_t count) {
    if (!ReadBytes(out, count)) return false;
    out[count] = '\0';
    return true;
  }

  bool Skip(size_t count) {
    if (!ok || count > Remaining()) return ok = false;
    position += count;
    return true;
  }

  // A little-endian signed 32-bit value.
  bool ReadInt32(int32_t* out) {
    unsigned char b[4];
    if (!ReadBytes(b, 4)) return false;
    *out = static_cast<int32_t>(LoadLittleEndian32(b));
    return true;
  }

  // The same read as unsigned.
  bool ReadUint32(uint32_t* out) {
    int32_t value;
    if (!ReadInt32(&value)) return false;
    *out = static_cast<uint32_t>(value);
    return true;
  }

  // A string as PutText writes it: its length, then exactly that many bytes.
  bool ReadString(std::string* out) {
    size_t count;
    if (!ReadLength(&count)) return false;
    out->assign(reinterpret_cast<const char*>(data + position), count);
    return Skip(count);
  }

  // A length that must be non-negative and no larger than what is left.
  bool ReadLength(size_t* out) {
    int32_t value;
    if (!ReadInt32(&value)) return false;
    if (value < 0 || static_cast<size_t>(value) > Remaining()) return ok = false;
    *out = static_cast<size_t>(value);
    return true;
  }
};
