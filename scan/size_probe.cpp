// Probing a file's size as the scans record it.
#include "scan/size_probe.h"

#include "platform/files.h"

int32_t ProbeFileSize(const char* path) {
  FILE* stream = OpenFileStream(path, "rb");
  if (!stream) return 0;
  return ProbeStreamSize(stream);
}

int32_t ProbeStreamSize(FILE* stream) {
  uint64_t length;
  bool told = StreamLength(stream, &length);
  fclose(stream);
  // A length that cannot be told gives 0, as does one whose plus one would
  // not fit the signed 32-bit size.
  if (!told || length >= INT32_MAX) return 0;
  return static_cast<int32_t>(length) + 1;
}
